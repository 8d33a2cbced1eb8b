/*
 * Defines the module handle for resource lookups, null until assigned.
 */
#include "support/module_instance.h"

HINSTANCE module_instance = nullptr;
