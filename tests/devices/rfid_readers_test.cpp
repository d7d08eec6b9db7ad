// The RFID readers on a running page: the Baracoda reader's message gives
// the number of bytes of its scan; they go through its data reference and
// run the page's Baracoda event, or the scan event when the page has none.
#include <gtest/gtest.h>

#include "devices/device_messages.h"
#include "devices/rfid/rfid_readers.h"
#include "forms/forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

class RfidReadersTest : public test::FormsTest {
protected:
    RfidReadersTest() {
        baracoda.references.data = Text(u"VAR(5)");
        RegisterRfidDrivers(DeviceDrivers(), readers);
        Page(1, "P", 240, 320);
        Trace(1, -2, "S_(6)", 1, "scanned");
        Trace(1, -2, "S_(7)", 1, "baracoda");
    }
    ~RfidReadersTest() override { DeviceDrivers().Clear(); }

    DriverSet readers = MakeRfidDrivers();
    BaracodaReader& baracoda = *FindDriver<BaracodaReader>(readers);
};

TEST_F(RfidReadersTest, TheBaracodaReadersBytesGoToItsReferenceAndItsOwnEvent) {
    baracoda.buffer = "AB\xE9Z";
    struct Case {
        ui::WParam count;
        bool baracodaEvent;
        std::u16string data;
        const char* event;
    };
    const Case cases[] = {
        {3, true, u"AB\u00E9", "baracoda"},
        {99, false, u"AB\u00E9Z", "scanned"},   // a count beyond the read takes what is there
        {0, true, u"", "baracoda"},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            trace.clear();
            app.ProjectVariables.Set(5, Text(u"old"), true, 1);
            std::string events = c.baracodaEvent ? Events({"S_(6)", "S_(7)"}) : Events({"S_(6)"});
            Current().LoadFormEventFlags(Text::FromUtf8(events));
            EXPECT_EQ(Current().PrivateMessage(kMsgBluetoothReaderScan, c.count, 0), 1);
            EXPECT_EQ(app.ProjectVariables.Get(5), Text(c.data));
            EXPECT_EQ(trace, std::vector<std::string>{c.event});
        }
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
