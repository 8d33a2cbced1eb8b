// Host tool: copies a payload resource script with some resources' packed
// files replaced by altered copies:
// - flip:<resource> turns over a bit of the byte in the middle, as a damaged
//   download or disk would leave it;
// - pad:<resource> appends bytes after the end of the zlib stream, as a
//   resource tool that pads resources would.
//
//   make_payload_variant <resource script> <output folder> <output script> <edit>:<resource>...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What pad: appends: a resource tool's zeros, and text that no zlib stream
// would end with.
const std::string padding = std::string(8, '\0') + "padding after the stream\r\n";

// Alters the packed file that `script` names for `resource` and points the
// script at the copy. Empty on success, else what went wrong.
std::string alter(std::string& script, const std::string& edit, const std::string& resource, const std::string& folder)
{
    // pack_payload writes: "NAME" RCDATA "<path>", with C string escapes.
    const std::string key = "\"" + resource + "\" RCDATA \"";
    const size_t start = script.find(key);
    const size_t path_start = start + key.size();
    const size_t path_end = start == std::string::npos ? std::string::npos : script.find('"', path_start);
    if (path_end == std::string::npos)
        return "the script has no resource " + resource;
    std::string path;
    for (size_t i = path_start; i < path_end; ++i)
        path += script[i] == '\\' ? script[++i] : script[i];

    std::ifstream packed(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(packed)), std::istreambuf_iterator<char>());
    if (edit == "flip") {
        if (bytes.size() < 1024)
            return path + " is missing or too small to damage in the middle";
        bytes[bytes.size() / 2] ^= 0x01;
    } else if (edit == "pad") {
        if (bytes.size() < 6)
            return path + " is missing or too small to be a packed resource";
        bytes.insert(bytes.end(), padding.begin(), padding.end());
    } else {
        return "unknown edit " + edit;
    }
    const std::string altered = folder + "/" + resource + "." + edit + ".bin";
    if (!std::ofstream(altered, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size())))
        return "cannot write " + altered;
    script.replace(path_start, path_end - path_start, altered);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_payload_variant <resource script> <output folder> <output script> "
                             "<flip|pad>:<resource>...\n");
        return 2;
    }
    std::ifstream input(argv[1]);
    std::stringstream read;
    read << input.rdbuf();
    std::string script = read.str();
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t colon = argument.find(':');
        const std::string failure =
            colon == std::string::npos ? "expected <edit>:<resource>, not " + argument
                                       : alter(script, argument.substr(0, colon), argument.substr(colon + 1), argv[2]);
        if (!failure.empty()) {
            std::fprintf(stderr, "make_payload_variant: %s: %s\n", argv[1], failure.c_str());
            return 1;
        }
    }
    std::ofstream output(argv[3]);
    output << script;
    return output.flush() ? 0 : 1;
}
