// For the installer variants that answer some system calls their own way:
// the shipped code, with the executable's own import slots pointed
// elsewhere before main runs.
#pragma once

// Points the executable's import slot for `function` at `replacement` and
// gives what it held; null when the executable does not import it.
void* redirect_import(const char* function, void* replacement);

template <typename Function>
void redirect(const char* name, Function& keep, Function replacement)
{
    keep = reinterpret_cast<Function>(redirect_import(name, reinterpret_cast<void*>(replacement)));
}
