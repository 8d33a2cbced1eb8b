// Host tool: copies a payload resource script with one resource's packed
// file replaced by a copy that has the byte in its middle flipped, as a
// damaged download or disk would leave it.
//
//   make_corrupt_variant <resource script> <resource> <output folder> <output script>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_corrupt_variant <resource script> <resource> <output folder> <output script>\n");
        return 2;
    }
    std::ifstream input(argv[1]);
    std::stringstream read;
    read << input.rdbuf();
    const std::string script = read.str();

    // pack_payload writes: "NAME" RCDATA "<path>", with C string escapes.
    const std::string key = "\"" + std::string(argv[2]) + "\" RCDATA \"";
    const size_t start = script.find(key);
    const size_t path_start = start + key.size();
    const size_t path_end = start == std::string::npos ? std::string::npos : script.find('"', path_start);
    if (path_end == std::string::npos) {
        std::fprintf(stderr, "make_corrupt_variant: %s has no resource %s\n", argv[1], argv[2]);
        return 1;
    }
    std::string path;
    for (size_t i = path_start; i < path_end; ++i)
        path += script[i] == '\\' ? script[++i] : script[i];

    std::ifstream packed(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(packed)), std::istreambuf_iterator<char>());
    if (bytes.size() < 1024) {
        std::fprintf(stderr, "make_corrupt_variant: %s is missing or too small to damage in the middle\n", path.c_str());
        return 1;
    }
    bytes[bytes.size() / 2] ^= 0x01;
    const std::string damaged = std::string(argv[3]) + "/" + argv[2] + ".damaged.bin";
    std::ofstream(damaged, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    std::ofstream output(argv[4]);
    output << script.substr(0, path_start) << damaged << script.substr(path_end);
    return output ? 0 : 1;
}
