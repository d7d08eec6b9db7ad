// The form's side of the device drivers. Scanner drivers, RFID readers and
// speech engines register here under the message numbers they deliver by;
// when such a message reaches a form, the form asks this registry which
// driver it belongs to, never a vendor. A scanner or reader driver only says
// whether the message is its own and fetches what the message announced; the
// form writes that through the driver's references and raises the event. A
// message whose number no registered driver takes is not the form's.
//
// Registration and every message run on the user-interface thread; the
// registry takes no lock. It does not own the drivers: a driver unregisters
// before it goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

// One driver message as the form received it.
struct DriverMessage {
    ui::MessageId number = 0;
    ui::WParam wParam = 0;
    ui::LParam lParam = 0;
    // Where drivers post their private messages: the message redirector, or
    // the current form's window while there is none.
    ui::WindowHandle messageWindow = ui::WindowHandle::None;
    // Whether the form that received it is the one in front.
    bool toFormInFront = true;
};

// What a driver says of a message before anything is fetched.
enum class MessageTake {
    NotMine,   // the driver is not open: the form leaves the message alone
    Fetch,     // fetch what the message announced
    Swallow,   // the message is handled, with nothing to fetch
};

// How a registered number reaches the form.
enum class MessagePath {
    // A private message to the message window or the form's window; the
    // form's message handler reports it handled.
    Handled,
    // The same, but reported not handled, so the message goes on to the
    // window procedure; the pre-translation leaves it to that one call.
    Unhandled,
    // A registered message to the form's own window, taken in the
    // pre-translation: consumed when the driver takes it.
    OwnWindow,
    // The same, but the usual pre-translation goes on afterwards.
    OwnWindowPassedOn,
};

// Registrations under this number ask the driver for its number each time
// (for numbers a driver learns only at run time; 0 while it has none).
inline constexpr ui::MessageId kRunTimeMessage = 0;

// What every message-delivering driver answers.
class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    virtual MessageTake Take(const DriverMessage& message) = 0;
    virtual ui::MessageId RunTimeMessage() const { return 0; }
};

// Variable references (texts such as "VAR(3)") that the start action of a
// scanner stored; an empty reference receives nothing.
struct ScanReferences {
    Text data;
    Text type;
};

// A fetched scan: the data, and the type text or the code as text.
struct Scan {
    Text data;
    Text type;
};

// A scanner driver: the form writes a fetched scan's data (as text) and type
// (as number) through `references` and runs the scan event. A fetch that
// fails gives nothing, so a project never sees a failed read as a scan.
class ScanDriver : public DeviceDriver {
public:
    virtual std::optional<Scan> FetchScan(const DriverMessage& message) = 0;
    // Whether the type is written before the data (the order shows when both
    // references name one variable).
    virtual bool WritesTypeFirst() const { return false; }
    // The hardware-button hot keys, for a driver registered under WM_HOTKEY.
    virtual void OnHotKey(ui::WParam hotKeyId, ui::LParam flags) {
        (void)hotKeyId;
        (void)flags;
    }
    ScanReferences references;
};

// References of an RFID reader's tag; an empty one receives nothing.
struct TagReferences {
    Text type;
    Text data;
    Text uid;
};

struct Tag {
    Text type;
    Text data;
    Text uid;
};

// An RFID reader: the form writes a fetched tag's type (as number), data
// and UID (as texts) through `references`, then runs the reader's own page
// event when it has one and the page asks for it, else the scan event.
class RfidDriver : public DeviceDriver {
public:
    virtual std::optional<Tag> FetchTag(const DriverMessage& message) = 0;
    virtual bool HasReaderEvent() const { return false; }
    TagReferences references;
};

// A speech engine: the recognition leaves the recognised word in the
// engine's result buffer (UTF-8) and posts its message; a registered engine
// is open.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual std::string ResultBuffer() const = 0;
    // Raises the voice events of the word; gives the engine's error text.
    virtual Text HandleRecognitionResult(const Text& word, int confidence, bool raiseEvents, bool synchronous) = 0;
};

// The message a speech engine posts when a word was recognised.
inline constexpr ui::MessageId kSpeechResultMessage = 1028;

class DeviceDriverRegistry {
public:
    struct Entry {
        ui::MessageId number = 0;
        MessagePath path = MessagePath::Handled;
        ScanDriver* scan = nullptr;
        RfidDriver* rfid = nullptr;
        SpeechEngine* speech = nullptr;

        DeviceDriver* Driver() const;
        // The number the entry answers now (0: none).
        ui::MessageId Number() const;
    };

    void Register(ui::MessageId number, ScanDriver& driver, MessagePath path = MessagePath::Handled);
    void Register(ui::MessageId number, RfidDriver& driver, MessagePath path = MessagePath::Handled);
    void Register(ui::MessageId number, SpeechEngine& engine);
    // Removes every registration of the driver or engine.
    void Unregister(const void* driver);
    void Clear() { entries_.clear(); }

    // Calls visit with each scanner or reader entry that answers the number,
    // in registration order, until it returns true (several drivers may share
    // one number; the first that takes a message has it). True when one did.
    template <class Visitor>
    bool Visit(ui::MessageId number, Visitor&& visit) const {
        if (number == 0) return false;
        for (const Entry& e : entries_) {
            if (!e.speech && e.Number() == number && visit(e)) return true;
        }
        return false;
    }
    SpeechEngine* SpeechEngineFor(ui::MessageId number) const;

private:
    std::vector<Entry> entries_;
};

// The client's one registry; app/ registers the driver families at start and
// tests register fakes (and clear it afterwards).
DeviceDriverRegistry& DeviceDrivers();

}  // namespace wc
