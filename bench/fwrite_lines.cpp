// Writes a file to standard output line by line with fwrite: what writing a
// transcript costs when nothing has to be solved. The file is read whole first.
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return 66;
    std::vector<char> text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.insert(text.end(), buffer, buffer + n);
    std::fclose(in);
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        const char* line = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* next = line ? line + 1 : end;
        if (std::fwrite(at, 1, static_cast<std::size_t>(next - at), stdout) != static_cast<std::size_t>(next - at)) {
            return 1;
        }
        at = next;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
