// Fuzzes the print template reader and what it feeds: setting commands,
// conditions, field values with their formats and calculations, the cache of
// parsed commands of replayed blocks, and the plain-text generator behind
// them. The bytes are the template file, printed to a file in the fuzz root
// with the plain-text driver; the first byte's low bit picks its text mode.
// Record sets read an in-memory data database with one small table T(A, N).
//
// SQL in a template is the project's own and runs as written; inputs that
// would attach or write database files elsewhere are skipped, so that the
// fuzzer cannot write outside its root.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/database_connection.h"
#include "data/query.h"
#include "fuzz/fuzz_files.h"
#include "platform/message_box.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

using namespace wc;

namespace {

struct World {
    ApplicationState state;
    StandardPrintDrivers drivers;
    World() {
        fuzz::FuzzRoot();
        SetMessageBoxHandler([](const Text&, const Text&, unsigned) { return kIdOk; });
        state.LoadDefaultPrintTexts();
        state.ProjectConnection = std::make_unique<DatabaseConnection>();
        state.DataConnection = std::make_unique<DatabaseConnection>();
        state.MainProjectName = u"Main";
        if (!state.ProjectConnection->Open(u":memory:", Text(), 1000, false) ||
            !state.DataConnection->Open(u":memory:", Text(), 1000, false)) {
            __builtin_trap();
        }
    }
    // The table as each run starts with it: a template may change it.
    void ResetTable() {
        Query query(state.DataConnection.get());
        query.Execute(u"Drop Table If Exists T");
        query.Execute(u"Create Table T(A Text, N Real)");
        query.Execute(u"Insert Into T Values('r1', 1.5), ('r2', -2), ('O''Neil', 1e3), ('', Null)");
    }
};

World& TheWorld() {
    static World world;
    return world;
}

bool ReachesOtherFiles(const std::string& bytes) {
    std::string lower(bytes);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("attach") != std::string::npos || lower.find("vacuum") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string templateText(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (ReachesOtherFiles(templateText)) return 0;
    World& world = TheWorld();
    world.ResetTable();
    fuzz::WriteFuzzFile("t.txt", reinterpret_cast<const std::uint8_t*>(templateText.data()), templateText.size());
    PrintJob job;
    job.appState = &world.state;
    job.drivers = &world.drivers;
    job.printerTypeCode = (data[0] & 1) ? -2 : -1;
    job.mmInitial[7] = u"one two three\r\n\r\nfour";
    job.mmInitial[8] = u"12345.678";
    job.Print(u"\\t.txt", u"text1", u"text2", u"", u"", nullptr, 0, 0, u"document", u"\\out.txt",
              ui::WindowHandle::None);
    return 0;
}
