// The fake of the CF card reader libraries (cfreader_contract.h), built as
// CFReader and CFReaderACG. Calls log their arguments; a call succeeds
// unless the test set a nonzero result for it ("<name>" or "<name>@<n>",
// fake_call_results.h). Reply lines come from two places, in this order:
// the lines the test queued (FakeCfQueueReplies, one per line of its text),
// then what the tag memory answers to the last "read block" or "write
// block" (FakeCfSetMemory: blocks of equal size as hexadecimal; a write
// echoes the block after a status character "W" when FakeCfSetEcho says
// so). GetData without a line fails.
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "devices/rfid/cfreader_contract.h"
#include "fake_call_results.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

std::mutex mutex;
std::deque<std::string> queued;
std::deque<std::string> answers;
std::vector<std::string> blocks;
bool statusEcho = false;

// 1 for success unless the test made the call fail.
template <class... Arguments>
int32_t Succeeds(const char* name, Arguments... arguments) {
    fake::Call(name, arguments...);
    return fake::NumberedResult(name) == 0 ? 1 : 0;
}

// A block number of the tag's memory; -1 for none (also for one of more
// than eight digits).
int BlockNumber(const std::string& hex) {
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return -1;
    long long number = std::stoll(hex, nullptr, 16);
    return number > 0x7FFFFFFF ? -1 : static_cast<int>(number);
}

void Answer(const std::string& command, const std::string& data) {
    answers.clear();
    if (blocks.empty()) return;
    std::size_t size = blocks.front().size();
    if (command == "read block") {
        int block = BlockNumber(data);
        if (block >= 0 && block < static_cast<int>(blocks.size())) answers.push_back(blocks[static_cast<std::size_t>(block)]);
        else answers.push_back("F");
    } else if (command == "write block") {
        // Two or more digits of block number; the content is the block's size.
        if (data.size() <= size) return;
        std::string number = data.substr(0, data.size() - size);
        int block = BlockNumber(number);
        if (block < 0 || block >= static_cast<int>(blocks.size())) {
            answers.push_back("F");
            return;
        }
        blocks[static_cast<std::size_t>(block)] = data.substr(number.size());
        answers.push_back((statusEcho ? "W" : "") + blocks[static_cast<std::size_t>(block)]);
    }
}

}  // namespace

FAKE_EXPORT int32_t DetectSerialPort(char* portName) {
    fake::Call("DetectSerialPort");
    std::strcpy(portName, "COM7:");
    return 1;
}
FAKE_EXPORT int32_t OpenComm(const char* portName, int32_t detectBaud, const CfBaudSetting* baud) {
    if (baud) return Succeeds("OpenComm", portName, detectBaud, baud->rate, static_cast<int>(baud->zero));
    return Succeeds("OpenComm", portName, detectBaud, static_cast<const void*>(baud));
}
FAKE_EXPORT int32_t CloseComm() { return Succeeds("CloseComm"); }
FAKE_EXPORT int32_t EmptyCommRcvBuffer() { return Succeeds("EmptyCommRcvBuffer"); }
FAKE_EXPORT int32_t SetCommContRcv(int32_t on) { return Succeeds("SetCommContRcv", on); }
FAKE_EXPORT int32_t SetCommTimeout(int32_t timeout) { return Succeeds("SetCommTimeout", timeout); }
FAKE_EXPORT int32_t DetectReader() {
    fake::Call("DetectReader");
    return 0x1203;
}
FAKE_EXPORT int32_t OpenReader(uint8_t kind, int32_t zero) { return Succeeds("OpenReader", kind, zero); }
FAKE_EXPORT int32_t CloseReader() { return Succeeds("CloseReader"); }
FAKE_EXPORT int32_t SendCommand(const char* command, const char* data) {
    int32_t sent = Succeeds("SendCommand", command, data);
    std::lock_guard<std::mutex> lock(mutex);
    if (sent) Answer(command, data);
    return sent;
}
FAKE_EXPORT int32_t GetData(char* reply) {
    if (!Succeeds("GetData")) return 0;
    std::lock_guard<std::mutex> lock(mutex);
    std::deque<std::string>& from = !queued.empty() ? queued : answers;
    if (from.empty()) return 0;
    // Room for 255 characters: the smaller of the buffers the client gives.
    std::string line = from.front().substr(0, 255);
    from.pop_front();
    std::memcpy(reply, line.c_str(), line.size() + 1);
    return 1;
}
FAKE_EXPORT CfReaderConfig GetReaderConfig() {
    fake::Call("GetReaderConfig");
    return CfReaderConfig{{1, 2, 3, 4, 5, 6, 7, 8}};
}
FAKE_EXPORT int32_t SetReaderConfig(const CfReaderConfig* config) {
    return Succeeds("SetReaderConfig", fake::Hex(config->bytes, 8).c_str());
}
FAKE_EXPORT int32_t AbortContinuousRead() { return Succeeds("AbortContinuousRead"); }

// The entry points the client binds but never calls.
FAKE_ENTRY(int32_t, SetCommProtocol, ())
FAKE_ENTRY(int32_t, GetCommProtocol, ())
FAKE_ENTRY(int32_t, SetCommBaudRate, ())
FAKE_ENTRY(int32_t, GetCommBaudRate, ())
FAKE_ENTRY(int32_t, GetCommContRcv, ())
FAKE_ENTRY(int32_t, GetCommTimeout, ())
FAKE_ENTRY(int32_t, GetResumeState, ())
FAKE_ENTRY(int32_t, ResetReader, ())
FAKE_ENTRY(int32_t, SendCommandGetData, ())
FAKE_ENTRY(int32_t, GetDataTimeout, ())
FAKE_ENTRY(int32_t, SendCommandGetDataTimeout, ())
FAKE_ENTRY(int32_t, GetReaderType, ())
FAKE_ENTRY(int32_t, GetStationID, ())
FAKE_ENTRY(int32_t, IsCommandAvailable, ())
FAKE_ENTRY(int32_t, GetDeviceID, ())
FAKE_ENTRY(int32_t, SetBroadcast, ())
FAKE_ENTRY(int32_t, GetBroadcast, ())
FAKE_ENTRY(int32_t, GetDLLVersion, ())

// The test's side.
FAKE_EXPORT void FakeCfQueueReplies(const char* lines) {
    std::lock_guard<std::mutex> lock(mutex);
    queued.clear();
    std::string text = lines ? lines : "";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        queued.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
FAKE_EXPORT void FakeCfSetMemory(const char* hexBlocks, int blockDigits, int echoStatus) {
    std::lock_guard<std::mutex> lock(mutex);
    blocks.clear();
    answers.clear();
    std::string text = hexBlocks ? hexBlocks : "";
    for (std::size_t i = 0; blockDigits > 0 && i + static_cast<std::size_t>(blockDigits) <= text.size();
         i += static_cast<std::size_t>(blockDigits)) {
        blocks.push_back(text.substr(i, static_cast<std::size_t>(blockDigits)));
    }
    statusEcho = echoStatus != 0;
}
// The memory's blocks joined, as they stand.
FAKE_EXPORT int FakeCfMemory(char* buffer, int room) {
    std::lock_guard<std::mutex> lock(mutex);
    std::string text;
    for (const std::string& block : blocks) text += block;
    std::strncpy(buffer, text.c_str(), static_cast<std::size_t>(room));
    buffer[room - 1] = '\0';
    return static_cast<int>(text.size());
}
