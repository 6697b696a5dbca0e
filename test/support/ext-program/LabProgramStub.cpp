// A laboratory's external program as the run starts it, for the tests: it finds ExtCtrl.dat
// in its working folder, writes its arguments one per line to stub-args.txt, then acts as
// its first argument says:
//   answer READING ANSWER REPEAT JUMP   writes the reading (offset 140), the answer (164),
//                                       the repeat flag (206) and the test to go to (208)
//   keep                                leaves the record as the run wrote it
//   short                               cuts the file to 100 bytes
//   hang                                never ends (until it is stopped)

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRecordLength = 245;
const char* const kRecordFile = "ExtCtrl.dat";

void putText(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    record.replace(offset, width, field);
}

void putInt(std::string& record, std::size_t offset, long value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    record[offset] = static_cast<char>(bits & 0xFF);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    {
        std::ofstream out("stub-args.txt", std::ios::binary);
        for (const std::string& arg : args)
            out << arg << '\n';
    }
    const std::string mode = args.empty() ? std::string() : args[0];
    if (mode == "hang") {
        for (;;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string record;
    {
        std::ifstream in(kRecordFile, std::ios::binary);
        record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (record.size() < kRecordLength)
        return 2;
    if (mode == "short") {
        record.resize(100);
    } else if (mode == "answer" && args.size() >= 5) {
        putText(record, 140, 20, args[1]);
        putText(record, 164, 20, args[2]);
        putInt(record, 206, std::strtol(args[3].c_str(), nullptr, 10));
        putInt(record, 208, std::strtol(args[4].c_str(), nullptr, 10));
    } else if (mode != "keep") {
        return 3;
    }
    std::ofstream out(kRecordFile, std::ios::binary | std::ios::trunc);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    return out ? 0 : 4;
}
