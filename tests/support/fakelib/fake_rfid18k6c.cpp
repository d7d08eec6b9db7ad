// The fake RFID18K6C library (devices/rfid/rfid18k6c_contract.h): the tags
// each antenna sees come from the test ("id,id|id": antennas apart by "|";
// "#n" is a record whose length field says n, its EPC bytes all 11); reads
// hand back the bytes "A", "B", "C" ... and report the count asked for;
// writes report the bytes the hex text stands for. A result the test sets
// replaces those counts; "fake.inventoryFailure" fills the inventory's
// failure word.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "devices/rfid/rfid18k6c_contract.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

std::mutex mutex;
std::vector<std::vector<std::string>> antennas;

void Put16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

FAKE_EXPORT int RFIDCreate(std::uint8_t* block) { return fake::Call("RFIDCreate", static_cast<const void*>(block)); }
FAKE_ENTRY(int, RFIDOpen, (int port), port)
FAKE_ENTRY(int, RFIDSetOperationMode, (int mode), mode)
FAKE_ENTRY(int, RFIDClose, (int port), port)
FAKE_ENTRY(int, RFIDDestroy, ())
FAKE_ENTRY(int, RFIDCancelOperation, ())
FAKE_ENTRY(int, RFIDSelectEPC, (const char* epc), epc)
FAKE_ENTRY(int, RFIDDeselectEPC, ())

FAKE_EXPORT int RFIDInventory(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint8_t* result, int rounds,
                              int milliseconds) {
    int answer = fake::Call("RFIDInventory", p0, p1, p2, rounds, milliseconds);
    std::lock_guard<std::mutex> lock(mutex);
    std::uint32_t failure = static_cast<std::uint32_t>(fake::Result("fake.inventoryFailure"));
    std::memcpy(result + 28, &failure, 4);
    Put16(result + 36, static_cast<int>(antennas.size()));
    return answer;
}

FAKE_EXPORT int RFIDGetAntennaStatus(int antenna, std::uint8_t* status) {
    std::lock_guard<std::mutex> lock(mutex);
    int count = antenna >= 0 && antenna < static_cast<int>(antennas.size()) ? static_cast<int>(antennas[antenna].size()) : 0;
    Put16(status + 18, count);
    return 0;
}

FAKE_EXPORT int RFIDGetAccessData(int antenna, int tag, std::uint8_t* record) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string& spec = antennas.at(static_cast<std::size_t>(antenna)).at(static_cast<std::size_t>(tag));
    if (spec[0] == '#') {
        Put16(record, std::stoi(spec.substr(1)));
        std::memset(record + 6, 0x11, kRfid18k6cAccessDataBytes - 6);
        return 1;
    }
    std::vector<std::uint8_t> epc = fake::Bytes(spec.c_str());
    Put16(record, static_cast<int>(epc.size()) + 4);
    std::memcpy(record + 6, epc.data(), epc.size());
    return 1;
}

FAKE_EXPORT int RFIDTagReadFile(int bank, int address, std::uint8_t* buffer, int count, std::uint32_t password) {
    int result = fake::Call("RFIDTagReadFile", bank, address, count, password);
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<std::uint8_t>('A' + i % 26);
    return result != 0 ? result : count;
}

FAKE_EXPORT int RFIDTagBlockWrite(int bank, std::uint32_t password, std::uint16_t start, int hexLength,
                                  const char* hex) {
    int result = fake::Call("RFIDTagBlockWrite", bank, password, start, hexLength, hex);
    return result != 0 ? result : hexLength / 2;
}

// The control API of this fake.
FAKE_EXPORT void FakeRfid18k6cSetTags(const char* spec) {
    std::lock_guard<std::mutex> lock(mutex);
    antennas.clear();
    std::string text = spec;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = std::min(text.find('|', start), text.size());
        std::vector<std::string> tags;
        std::string group = text.substr(start, end - start);
        for (std::size_t from = 0; from < group.size();) {
            std::size_t comma = std::min(group.find(',', from), group.size());
            tags.push_back(group.substr(from, comma - from));
            from = comma + 1;
        }
        antennas.push_back(tags);
        start = end + 1;
    }
}
