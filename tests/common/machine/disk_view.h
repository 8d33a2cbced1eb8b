// What an installation left on disk, as tests compare it: file trees, the
// payload's bytes, special folders and shell links read back through the
// shell. A file's own bytes: common/machine/whole_file.h.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Every path below `directory`, relative to it; empty when it is missing.
std::set<std::wstring> directory_tree(const std::wstring& directory);

// The bytes of the build's payload file for the resource.
std::string payload_bytes(const std::wstring& resource);

// Whether anything, a file or a directory, is at the path.
bool exists(const std::wstring& path);

// The special folder's path (CSIDL), as the installer resolves it.
std::wstring special_folder(int csidl);

// A link's target and working directory, read through the shell-link object,
// as "target | directory"; "(no link)" when it cannot be read.
std::wstring link_view(const std::wstring& path);
