# The product's facts, each spelled here once: the code, the demonstration
# programs, the version record, the manifest and the fuzz targets are made
# from them (the version is the top-level project's).
set(VELKARIS_PRODUCT_NAME "Velkaris - Zodov a Zaded")
set(VELKARIS_RELEASE_DATE "06-01-2019")
set(VELKARIS_VERSION_TWO_DIGIT "${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(VELKARIS_GROUP_NAME "${VELKARIS_PRODUCT_NAME}")
set(VELKARIS_APPLICATION_LINK "Zodov a Zaded")
set(VELKARIS_HELP_LINK "Pomoc")
set(VELKARIS_INSTALLER_MUTEX "VelkInstallMutexName")
set(VELKARIS_APPLICATION_MUTEX "VelkarisMutexName")
set(VELKARIS_RECORD_KEY [[Software\TARVO]])
set(VELKARIS_FIREBIRD_INSTANCES_KEY [[Software\Firebird Project\Firebird Server\Instances]])
set(VELKARIS_FIREBIRD_DEFAULT_INSTANCE "DefaultInstance")

# The passwords and the facts go into C and resource string literals.
foreach(setting VELKARIS_SYSDBA_PASSWORD VELKARIS_ADMINISTRATOR_PASSWORD VELKARIS_PRODUCT_NAME VELKARIS_RELEASE_DATE
                VELKARIS_GROUP_NAME VELKARIS_APPLICATION_LINK VELKARIS_HELP_LINK VELKARIS_INSTALLER_MUTEX
                VELKARIS_APPLICATION_MUTEX VELKARIS_RECORD_KEY VELKARIS_FIREBIRD_INSTANCES_KEY
                VELKARIS_FIREBIRD_DEFAULT_INSTANCE)
    string(REPLACE "\\" "\\\\" escaped "${${setting}}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(${setting}_C "${escaped}")
endforeach()
