// The CipherLab reader's actions: select 358 (barcode) and 446 (RFID),
// release 359 and 447, the engine type 360, reset 361 and 448, the blocking
// read 362, and resuming and suspending the barcode reader 470 and 471.
// They work on the reader's part of the application state and look the
// library's entry points up at each call; a failure that leaves the reader
// unusable drops the library. The decode message the library posts is the
// reader adapter's (devices/scanners/cipherlab.cpp).
#include "actions/cipherlab_actions.h"

#include <array>
#include <memory>
#include <vector>

#include "actions/action_families.h"
#include "devices/scanners/cipherlab.h"
#include "devices/scanners/cipherlab_contract.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "platform/ui/message_loop.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Implements the reader actions that load the reader's shared library, select and release its
// barcode and RFID parts, report the engine type, reset settings, start and cancel scanning and do
// a blocking barcode read, and registers them as one action family. SelectReader loads and
// initialises the library, then picks the API generation from the entry points it finds:
// generation 1 selects readers through one device mask, generation 2 through per-reader enable
// calls. The outcome lives in the application's CipherLabReaderState: the generation, the
// BarcodeActive and RfidActive flags, the engine type, the saved data output switch and the
// reader's references. Release, start, cancel, type, reset and read all act on what a select left
// there, and most of them first check that a library is loaded. Failures reported through Fail
// unload the library, and a release unloads it once neither reader stays selected.
enum ReaderMode { kBarcodeReader = 1, kRfidReader = 2 };
// Device masks for the generation-1 SetActiveDevice call; the select, release and switch code
// combines them with the active flags so that changing one reader keeps the other selected.
constexpr int kBarcodeMask = kCipherLabBarcodeMask;
constexpr int kRfidMask = kCipherLabRfidMask;
constexpr int kBothMask = kCipherLabBothMask;
// kRead and kWrite go first in each settings call and choose between fetching the library's values
// into the pointers and storing them.
constexpr int kRead = 114;
constexpr int kWrite = 119;
// Capacity of each text buffer in DataOutput, passed next to its buffer so the library knows how
// much it may fill.
constexpr int kSettingTextSize = 128;
// Size of the blocking read's label buffer; the read is offered one byte less, so the last byte
// always stays zero.
constexpr int kLabelBufferSize = 256;
constexpr char16_t kNotConnectedToScanner[] = u"Not connected to scanner!";
// Used in the load failure text whichever name was tried, and as the library name in the release
// and switch messages.
constexpr char16_t kReleaseLibraryName[] = u"CipherLabDllMobile.dll";
// Tried in this order by SelectReader; the first one that opens is kept in the reader and no later
// name is tried.
constexpr const char16_t* kLibraryNames[] = {u"ReaderDllMobile.dll", u"ReaderAPI.dll", u"CipherLabDllMobile.dll"};

// Every action reaches the reader state of the application that owns the calling form, so all of
// these actions share one state per application.
CipherLabReaderState& State(ActionCallReader& action) { return CipherLabStateOf(ApplicationOf(action.Form())); }

// Closes a message left open with "(": "Error selecting device (" + Code(-5) gives "Error
// selecting device (-5)!".
Text Code(int code) { return IntToText(code) + u")!"; }

// The action fails; `drop` frees the library as well.
void Fail(ActionCallReader& action, CipherLabReaderState& state, int code, const Text& message, const char16_t* id,
          bool drop = true) {
    // The library is dropped before the failure is reported, so nothing the failure triggers can
    // still reach the old entry points.
    if (drop) state.DropLibrary();
    action.Fail(code, message, Text(id));
}

// For example MissingText("InitReader", u"ReaderAPI.dll") gives "Error loading InitReader function
// from ReaderAPI.dll!".
Text MissingText(const char* function, const Text& library) {
    return u"Error loading " + Text::FromUtf8(function) + u" function from " + library + u"!";
}

// The data output switched (first value) as the select and the release do
// it: read, and when the read succeeded and `change` says so, write back.
struct DataOutput {
    // values[0] is the on/off switch; the other four values and both texts are read only so that
    // the write can store them back unchanged.
    std::array<std::int32_t, 5> values{};
    std::array<char, kSettingTextSize> text1{};
    std::array<char, kSettingTextSize> text2{};
};
// Fails when the entry point is missing or the read call reports failure; `out` is only meaningful
// on true.
bool ReadDataOutput(CipherLabReaderState& state, DataOutput& out) {
    auto settings = state.Find<decltype(&DataOutputSettings)>("DataOutputSettings");
    if (!settings) return false;
    int result = settings(kRead, &out.values[0], &out.values[1], &out.values[2], &out.values[3], &out.values[4],
                          out.text1.data(), kSettingTextSize, out.text2.data(), kSettingTextSize);
    // Generation 1 accepts any non-negative result, generation 2 only zero, so ApiGeneration must
    // already be set by the select when this runs.
    return state.ApiGeneration == 1 ? result >= 0 : result == 0;
}
// Looks the entry point up again without a null check; both callers call it only after
// ReadDataOutput returned true, which proves the entry exists.
void WriteDataOutput(CipherLabReaderState& state, DataOutput& out) {
    auto settings = state.Find<decltype(&DataOutputSettings)>("DataOutputSettings");
    settings(kWrite, &out.values[0], &out.values[1], &out.values[2], &out.values[3], &out.values[4],
             out.text1.data(), kSettingTextSize, out.text2.data(), kSettingTextSize);
}

// The message id is cached in the reader, with zero meaning not registered yet, so only the first
// select or start registers it and later calls reuse it.
bool RegisterDecodeMessage(CipherLabReader& reader) {
    if (reader.decodeMessage == 0) reader.decodeMessage = ui::RegisterWindowMessage(u"WM_DECODEDATA");
    return reader.decodeMessage != 0;
}

// A failed device selection: -101 has its own text.
void SelectFailed(ActionCallReader& action, CipherLabReaderState& state, int result, const char16_t* id101,
                  const char16_t* idOther) {
    // -101 gets its own text; any other result goes through Code, e.g. -7 gives "Error selecting
    // device (-7)!". Both paths drop the library.
    if (result == -101) {
        Fail(action, state, -908, u"Error selecting device(-101)! Reader not initialized", id101);
    } else {
        Fail(action, state, -908, u"Error selecting device (" + Code(result), idOther);
    }
}

// 358 and 446.
int SelectReader(ActionCallReader& action, int mode) {
    // The first piece is evaluated and its value discarded; the target pieces are kept as written,
    // not evaluated, and stored as references at the end.
    action.EvaluateText(action.Piece(0));
    const Text typeTarget = action.Piece(1);
    const Text dataTarget = action.Piece(2);
    const int start = action.EvaluateInt(action.Piece(3));
    const int length = action.EvaluateInt(action.Piece(4));
    const Text uidTarget = action.Piece(5);
    CipherLabReaderState& state = State(action);
    CipherLabReader& reader = state.Reader();
    // This check comes before any loading and uses action.Fail directly, so a library that is
    // already loaded stays loaded.
    if (mode == kRfidReader && length < 0) {
        // A negative length would make a tag-data buffer of no size.
        action.Fail(-908, u"Error configuring device (invalid data length " + Code(length), u"1.1563");
        return 0;
    }
    // The name starts as the first candidate; the load loop below overwrites it with the name that
    // actually opened.
    Text library = kLibraryNames[0];
    // The library is loaded once and reused, so selecting the RFID reader after the barcode reader
    // skips the loading but still runs InitReader again.
    if (!reader.library) {
        for (const char16_t* name : kLibraryNames) {
            library = name;
            reader.library = OpenSharedLibrary(Text(name));
            if (reader.library) break;
        }
        if (!reader.library) {
            Fail(action, state, -801, u"Error loading " + Text(kReleaseLibraryName) + u"!", u"1.1277");
            return 0;
        }
    }
    auto init = state.Find<decltype(&InitReader)>("InitReader");
    if (!init) return Fail(action, state, -804, MissingText("InitReader", library), u"1.1278"), 0;
    // The generation is guessed as 2 and drops to 1 only when the per-reader enable entry is
    // missing; then SetActiveDevice must exist instead.
    state.ApiGeneration = 2;
    auto perReader = state.Find<decltype(&SetActiveBcReader)>(mode == kBarcodeReader ? "SetActiveBcReader"
                                                                                    : "SetActiveRFIDReader");
    auto setDevice = state.Find<decltype(&SetActiveDevice)>("SetActiveDevice");
    if (!perReader) {
        state.ApiGeneration = 1;
        if (!setDevice) return Fail(action, state, -804, MissingText("SetActiveDevice", library), u"1.1279"), 0;
    }
    // Each generation has its own type query, and its absence fails with that entry's name; the
    // RFID path also needs it even though only the barcode path calls it.
    auto typeQuery = state.ApiGeneration == 1 ? state.Find<decltype(&GetReaderType)>("GetReaderType")
                                              : state.Find<decltype(&GetBcReaderType)>("GetBcReaderType");
    if (!typeQuery) {
        if (state.ApiGeneration == 1) Fail(action, state, -804, MissingText("GetReaderType", library), u"1.1280");
        else Fail(action, state, -804, MissingText("GetBcReaderType", library), u"1.1838");
        return 0;
    }
    // Only a negative init result fails; known codes map to the table below, others such as -200
    // give "Error initializing reader (-200)!".
    if (int result = init(); result < 0) {
        struct InitFailure {
            int code;
            const char16_t* text;
            const char16_t* id;
        };
        constexpr InitFailure kInitFailures[] = {
            {-102, u"Error initializing reader (-102)!", u"1.1281"},
            {-103, u"Error initializing reader (-103)! No reader installed!", u"1.1282"},
            {-111, u"Error initializing reader (-111)! BC reset failed!", u"1.1283"},
            {-112, u"Error initializing reader (-112)! RFID reset failed!", u"1.1558"},
            {-133, u"Error initializing reader (-133)! No Spec DC!", u"1.1284"},
        };
        // The first matching code wins; each entry is a distinct code, so the order does not
        // matter.
        for (const InitFailure& f : kInitFailures) {
            if (f.code == result) return Fail(action, state, -908, Text(f.text), f.id), 0;
        }
        return Fail(action, state, -908, u"Error initializing reader (" + Code(result), u"1.1285"), 0;
    }
    // Generation 1 keeps the barcode reader in the mask when it is already active; generation 2
    // enables only the RFID reader and needs a result of exactly zero.
    if (mode == kRfidReader) {
        if (state.ApiGeneration == 1) {
            if (int result = setDevice(state.BarcodeActive ? kBothMask : kRfidMask); result < 0) {
                return SelectFailed(action, state, result, u"1.1560", u"1.1561"), 0;
            }
        } else if (int result = perReader(1); result != 0) {
            return Fail(action, state, -908, u"Error enabling device (" + Code(result), u"1.1830"), 0;
        }
        // The RFID settings are written on every select, taking start and length from the action's
        // pieces.
        auto rfidSettings = state.Find<decltype(&RfidSettings)>("RfidSettings");
        if (!rfidSettings) return Fail(action, state, -804, MissingText("RfidSettings", library), u"1.1559"), 0;
        // The UID and tag data are asked for only when their reference pieces are not empty; the
        // remaining values are passed as written.
        std::int32_t uidWanted = uidTarget.IsEmpty() ? 0 : 1, dataWanted = dataTarget.IsEmpty() ? 0 : 1;
        std::int32_t startValue = start, lengthValue = length, zero = 0, five = 5, zeroToo = 0;
        int result = rfidSettings(kWrite, &uidWanted, &dataWanted, &startValue, &lengthValue, &zero, &five, nullptr,
                                  nullptr, &zeroToo);
        // -253 is checked before the general negative case so that it gets its own text.
        if (result == -253) return Fail(action, state, -908, u"Error configuring device(-253)! Wrong reader type", u"1.1562"), 0;
        if (result < 0) return Fail(action, state, -908, u"Error configuring device (" + Code(result), u"1.1563"), 0;
    } else {
        // Cleared first so that a failed settings read leaves it false and a later release does
        // not switch an output back on that was never switched off.
        state.DataOutputWasOn = false;
        DataOutput output;
        // The keyboard data output is switched off only when it was on, and the write then keeps
        // every other setting as it was read.
        if (ReadDataOutput(state, output)) {
            state.DataOutputWasOn = output.values[0] != 0;
            if (state.DataOutputWasOn) {
                output.values[0] = 0;
                WriteDataOutput(state, output);
            }
        }
        // Generation 1 keeps the RFID reader in the mask when it is already active; generation 2
        // enables only the barcode reader and needs exactly zero.
        if (state.ApiGeneration == 1) {
            if (int result = setDevice(state.RfidActive ? kBothMask : kBarcodeMask); result < 0) {
                return SelectFailed(action, state, result, u"1.1286", u"1.1287"), 0;
            }
        } else if (int result = perReader(1); result != 0) {
            return Fail(action, state, -908, u"Error enabling device (" + Code(result), u"1.1831"), 0;
        }
        int type = typeQuery();
        // Generation-2 types 1 to 9 are moved up by ten for the message, e.g. 3 becomes 13; other
        // values, and all generation-1 values, stay as returned.
        const int raw = state.ApiGeneration == 2 && type >= 1 && type <= 9 ? type + 10 : type;
        int shown = raw;
        // For generation 1 the message shows only the first set bit among 1, 64 and 128: a raw 65
        // shows as 1, and a raw 2 stays 2 because none of them is set.
        if (state.ApiGeneration == 1) {
            for (int bit : {1, 64, 128}) {
                if (shown & bit) {
                    shown = bit;
                    break;
                }
            }
        }
        // `shown` only feeds the failure text below; 14 and 19 both appear there as 1024.
        if (shown == 14 || shown == 19) shown = 1024;
        // The normalisation call decides whether the returned type is supported; state.EngineType
        // takes `type` only after it accepts it, and a rejection unloads the library.
        if (!NormaliseCipherLabEngineType(state.ApiGeneration, type)) {
            return Fail(action, state, -908, u"Error detecting device type (" + Code(shown), u"1.1288"), 0;
        }
        state.EngineType = type;
    }
    // A registration failure also unloads the library, even though the reader was already
    // selected.
    if (!RegisterDecodeMessage(reader)) {
        return Fail(action, state, -1, u"Error registering window message!\r\n" + LastErrorText(false), u"1.1289"), 0;
    }
    // References and the active flag are set only after every step succeeded, so a failed select
    // leaves the previous references in place.
    if (mode == kRfidReader) {
        // Tag references are ordered type, data, UID, while barcode references are ordered data,
        // type; the decode handler relies on this order.
        reader.tags.references = {typeTarget, dataTarget, uidTarget};
        reader.rfidDataLength = length;
        state.RfidActive = true;
    } else {
        reader.barcodes.references = {dataTarget, typeTarget};
        state.BarcodeActive = true;
    }
    // Cleared so the next decode message is delivered; the blocking read sets it to skip its own
    // label.
    reader.skipNextDecode = false;
    action.Succeed();
    return 0;
}

// 359 and 447, and the generic close.
int ReleaseReader(ActionCallReader& action, int mode) {
    action.EvaluateText(action.Piece(0));
    CipherLabReaderState& state = State(action);
    const Text library = kReleaseLibraryName;
    // Runs when either reader is released, restoring the output that the barcode select switched
    // off.
    if (state.DataOutputWasOn) {
        DataOutput output;
        if (ReadDataOutput(state, output)) {
            output.values[0] = 1;
            WriteDataOutput(state, output);
        }
    }
    auto setDevice = state.Find<decltype(&SetActiveDevice)>("SetActiveDevice");
    auto perReader = state.Find<decltype(&SetActiveBcReader)>(mode == kRfidReader ? "SetActiveRFIDReader"
                                                                                 : "SetActiveBcReader");
    auto deinit = state.Find<decltype(&DeInitReader)>("DeInitReader");
    // The generation comes from the last select; release never probes it again.
    const bool generation1 = state.ApiGeneration == 1;
    // Generation 1 needs only SetActiveDevice; generation 2 needs the per-reader entry and
    // DeInitReader and never uses SetActiveDevice.
    if (generation1 && !setDevice) return Fail(action, state, -804, MissingText("SetActiveDevice", library), u"1.1552"), 0;
    if (!generation1) {
        if (!perReader) {
            if (mode == kRfidReader) Fail(action, state, -804, MissingText("SetActiveRFIDReader", library), u"1.1839");
            else Fail(action, state, -804, MissingText("SetActiveBcReader", library), u"1.1840");
            return 0;
        }
        if (!deinit) return Fail(action, state, -804, MissingText("DeInitReader", library), u"1.1841"), 0;
    }
    // Releasing RFID while the barcode reader stays selected narrows the mask (generation 1) or
    // disables RFID alone (generation 2), and the library stays loaded.
    if (mode == kRfidReader) {
        if (state.BarcodeActive) {
            if (generation1) {
                if (int result = setDevice(kBarcodeMask); result < 0) {
                    // Fail drops the library here, so both flags are cleared with it.
                    state.BarcodeActive = state.RfidActive = false;
                    return SelectFailed(action, state, result, u"1.1553", u"1.1554"), 0;
                }
            } else if (int result = perReader(0); result != 0) {
                state.RfidActive = false;
                return Fail(action, state, -908, u"Error disabling device (" + Code(result), u"1.1832"), 0;
            }
        } else {
            // Only generation 2 de-initialises before the library is dropped; generation 1 is only
            // unloaded.
            if (!generation1) deinit();
            state.DropLibrary();
        }
        state.RfidActive = false;
    } else {
        // Generation 2 disables the barcode reader first, whatever the RFID reader's state, and a
        // failure clears only BarcodeActive before dropping the library.
        if (!generation1) {
            if (int result = perReader(0); result != 0) {
                state.BarcodeActive = false;
                return Fail(action, state, -908, u"Error disabling device (" + Code(result), u"1.1833"), 0;
            }
        }
        // With the RFID reader still selected, generation 1 narrows the mask to RFID; generation 2
        // has already disabled the barcode reader, so nothing more is done.
        if (state.RfidActive) {
            if (generation1) {
                if (int result = setDevice(kRfidMask); result < 0) {
                    state.BarcodeActive = state.RfidActive = false;
                    return SelectFailed(action, state, result, u"1.1555", u"1.1556"), 0;
                }
            }
        } else {
            // Neither reader is still selected: generation 2 de-initialises, then the library is
            // unloaded.
            if (!generation1) deinit();
            state.DropLibrary();
        }
        state.BarcodeActive = false;
    }
    action.Succeed();
    return 0;
}

// Switches the barcode reader's decoding on (470) or off (471), with the
// error ids of the action: the library not loaded, SetActiveDevice missing,
// its -101, its other failures, SetActiveBcReader missing, its failure.
struct SwitchIds {
    // Each field is the error id for one failure of SwitchBarcodeReader, so the start and the
    // cancel can share the code yet report their own ids.
    const char16_t* notConnected;
    const char16_t* deviceMissing;
    const char16_t* device101;
    const char16_t* deviceOther;
    const char16_t* perReaderMissing;
    const char16_t* perReaderFailed;
};
// Returns false after reporting the failure, so the caller only has to stop; on true the caller
// still has to report success.
bool SwitchBarcodeReader(ActionCallReader& action, CipherLabReaderState& state, bool on, const SwitchIds& ids) {
    // With no library loaded this uses action.Fail directly, since there is nothing to drop.
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, ids.notConnected), false;
    const Text library = kReleaseLibraryName;
    if (state.ApiGeneration == 1) {
        auto setDevice = state.Find<decltype(&SetActiveDevice)>("SetActiveDevice");
        if (!setDevice) return Fail(action, state, -804, MissingText("SetActiveDevice", library), ids.deviceMissing), false;
        // The RFID reader's bit survives either way: on with RFID gives both, on without it
        // barcode only, off with RFID gives RFID only, and off without it gives 0.
        const int mask = on ? (state.RfidActive ? kBothMask : kBarcodeMask) : (state.RfidActive ? kRfidMask : 0);
        if (int result = setDevice(mask); result < 0) {
            return SelectFailed(action, state, result, ids.device101, ids.deviceOther), false;
        }
        return true;
    }
    // Generation 2 switches only the barcode reader through its own entry, leaving the RFID reader
    // as it is.
    auto perReader = state.Find<decltype(&SetActiveBcReader)>("SetActiveBcReader");
    if (!perReader) return Fail(action, state, -804, MissingText("SetActiveBcReader", library), ids.perReaderMissing), false;
    if (int result = perReader(on ? 1 : 0); result != 0) {
        return Fail(action, state, -908, u"Error selecting device (" + Code(result), ids.perReaderFailed), false;
    }
    return true;
}

// 470.
int StartScan(ActionCallReader& action) {
    // Data comes first and type second here, the reverse of the select's pieces, but they are
    // stored in the same order as the select stores them.
    const Text dataTarget = action.Piece(0);
    const Text typeTarget = action.Piece(1);
    CipherLabReaderState& state = State(action);
    constexpr SwitchIds kIds{u"1.1727", u"1.1728", u"1.1730", u"1.1731", u"1.1842", u"1.1834"};
    // The reader is switched on before the message is registered, so a registration failure comes
    // after the device was already switched.
    if (!SwitchBarcodeReader(action, state, true, kIds)) return 0;
    CipherLabReader& reader = state.Reader();
    if (!RegisterDecodeMessage(reader)) {
        return Fail(action, state, -1, u"Error registering window message!\r\n" + LastErrorText(false), u"1.1733"), 0;
    }
    // New references replace the select's, and BarcodeActive is set even when the select was for
    // RFID only.
    reader.barcodes.references = {dataTarget, typeTarget};
    state.BarcodeActive = true;
    reader.skipNextDecode = false;
    action.Succeed();
    return 0;
}

// 471: flags, references and the library stay, so a start resumes.
int CancelScan(ActionCallReader& action) {
    constexpr SwitchIds kIds{u"1.1734", u"1.1735", u"1.1736", u"1.1737", u"1.1843", u"1.1835"};
    // On failure SwitchBarcodeReader has already reported it, so success is reported only on true.
    if (SwitchBarcodeReader(action, State(action), false, kIds)) action.Succeed();
    return 0;
}

// 360.
int GetReaderType(ActionCallReader& action) {
    // The target is kept as written and used as the reference for the assignment.
    const Text target = action.Piece(0);
    CipherLabReaderState& state = State(action);
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, u"1.1290"), 0;
    // Linear search for the engine type left by the last barcode select; the engine's text is
    // assigned as a numeric value, and a type missing from the table fails with -901.
    for (const CipherLabEngine& engine : kCipherLabEngines) {
        if (engine.type == state.EngineType) {
            action.Assign(target, Text(engine.text), VariableStore::kNumeric);
            action.Succeed();
            return 0;
        }
    }
    action.Fail(-901, u"Unknown/Unsupported scanner type!", u"1.1291");
    return 0;
}

// 361 and 448: the library stays loaded on every failure.
int ResetReader(ActionCallReader& action, int mode) {
    CipherLabReaderState& state = State(action);
    // Not connected uses action.Fail directly, like every failure in this routine.
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, u"1.1292"), 0;
    const Text missing = u"Error loading ResetReaderToDefault function from CipherLab9xxxReaderDll_CE.dll!";
    auto reset = state.Find<decltype(&ResetReaderToDefault)>("ResetReaderToDefault");
    // Generation 1 resets the chosen reader through its mask and accepts any non-negative result;
    // generation 2 passes 0 whichever reader is meant and accepts only zero.
    if (state.ApiGeneration == 1) {
        if (!reset) return action.Fail(-804, missing, u"1.1293"), 0;
        int result = reset(mode == kRfidReader ? kRfidMask : kBarcodeMask);
        // Known codes get their own text; any other negative result, e.g. -9, gives "Error
        // reseting scanner (-9)!".
        if (result == -101) return action.Fail(-905, u"Error reseting scanner (-101)! Reader not initialized", u"1.1294"), 0;
        if (result == -111) return action.Fail(-905, u"Error reseting scanner (-111)! BC reset failed", u"1.1295"), 0;
        if (result == -112) return action.Fail(-905, u"Error reseting scanner (-112)! RFID reset failed", u"1.1557"), 0;
        if (result < 0) return action.Fail(-905, u"Error reseting scanner (" + Code(result), u"1.1296"), 0;
    } else {
        if (!reset) return action.Fail(-804, missing, u"1.1836"), 0;
        if (int result = reset(0); result != 0) {
            return action.Fail(-905, u"Error reseting scanner (" + Code(result), u"1.1837"), 0;
        }
    }
    action.Succeed();
    return 0;
}

// The blocking read with its two references; the library stays loaded on
// every failure. The library's own call blocks; a generation-1 library is
// the only one that has it.
int ReadBarcode(ActionCallReader& action, const Text& typeTarget, const Text& dataTarget) {
    CipherLabReaderState& state = State(action);
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, u"1.1297"), 0;
    // Only generation 1 has the blocking read, so generation 2 is refused before any lookup.
    if (state.ApiGeneration != 1) return action.Fail(-804, u"Function not supported by this reader API version!", u"1.1298"), 0;
    auto read = state.Find<decltype(&ReadBarcodeData)>("ReadBarcodeData");
    if (!read) {
        return action.Fail(-804, u"Error loading ReadBarcodeData function from CipherLab9xxxReaderDll_CE.dll!", u"1.1298"), 0;
    }
    // The library's read blocks as long as it likes: it runs on the reader's
    // thread and the action waits for it at most the reader's limit. A read
    // that outlives it keeps its own buffer and ends before the library goes.
    struct PendingRead {
        std::array<std::uint8_t, kLabelBufferSize> buffer{};
        std::int32_t type = 0;
        int length = 0;
    };
    // Shared by the action and the thread body: the body holds its own copy of the pointer, so the
    // buffer lives until both are done with it.
    auto pending = std::make_shared<PendingRead>();
    // The first wait gives an earlier read that timed out up to the limit to finish; a thread
    // still running means a second read cannot start.
    if (!state.readThread.WaitEnded(state.readLimitMs)) {
        return action.Fail(-903, u"Error reading barcode (a previous read has not returned)!", u"1.1300"), 0;
    }
    if (!state.readThread.Start([pending, read] {
            // The read is offered one byte less than the buffer, so the last byte always stays
            // zero.
            pending->length = read(&pending->type, pending->buffer.data(), kLabelBufferSize - 1, 0);
        })) {
        return action.Fail(-903, u"Error reading barcode (no thread for the read)!", u"1.1300"), 0;
    }
    // On a timeout the thread keeps running with its own buffer, and the next read's first wait
    // waits for it.
    if (!state.readThread.WaitEnded(state.readLimitMs)) {
        return action.Fail(-903, Text(u"Timeout reading barcode!"), u"1.1300"), 0;
    }
    // The body has returned: the join cannot wait.
    static_cast<void>(state.readThread.Join(0));
    int length = pending->length;
    const std::int32_t type = pending->type;
    const auto& buffer = pending->buffer;
    // -101 is checked before the general case; zero counts as a failure as well as any negative
    // result.
    if (length == -101) return action.Fail(-903, u"Error reading barcode(-101)! Reader not initialized", u"1.1299"), 0;
    if (length <= 0) return action.Fail(-903, u"Error reading barcode (" + Code(length), u"1.1300"), 0;
    // Clamped so that a result larger than the offered space cannot reach past the buffer, e.g.
    // 300 becomes 255.
    length = std::min(length, kLabelBufferSize - 1);
    action.Assign(typeTarget, IntToText(type), VariableStore::kNumeric);
    action.Assign(dataTarget, AnsiToText(reinterpret_cast<const char*>(buffer.data()), length, true),
                  VariableStore::kText);
    // The label read here is not raised again when its decode message arrives.
    state.Reader().skipNextDecode = true;
    action.Succeed();
    return 0;
}

// The numbered action takes the type reference first and the data reference second.
int ReadBarcodeAction(ActionCallReader& action) { return ReadBarcode(action, action.Piece(0), action.Piece(1)); }

// Each entry ties an action number to its routine and to four help texts: the title, the pieces,
// the effect and the failures with their codes and ids.
constexpr ActionRoutineEntry kCipherLabActions[] = {
    {358, [](ActionCallReader& a) { return SelectReader(a, kBarcodeReader); },
     {u"Select the CipherLab barcode reader",
      u"not used (text) · reference for the decode type · reference for the data (both as written) · "
      u"not used (number) · not used (number) · not used (as written)",
      u"loads and initialises the reader's library (when not loaded), switches the keyboard data output "
      u"off and selects the barcode reader; each label then goes into the references and raises "
      u"OnScanned; a failure unloads the library",
      u"-801 \"Error loading CipherLabDllMobile.dll!\" 1.1277; -804 \"Error loading InitReader function "
      u"from <library>!\" 1.1278; -804 \"Error loading SetActiveDevice function from <library>!\" "
      u"1.1279; -804 \"Error loading GetReaderType function from <library>!\" 1.1280; -804 \"Error "
      u"loading GetBcReaderType function from <library>!\" 1.1838; -908 \"Error initializing reader "
      u"(-102)!\" 1.1281; -908 \"Error initializing reader (-103)! No reader installed!\" 1.1282; -908 "
      u"\"Error initializing reader (-111)! BC reset failed!\" 1.1283; -908 \"Error initializing reader "
      u"(-112)! RFID reset failed!\" 1.1558; -908 \"Error initializing reader (-133)! No Spec DC!\" "
      u"1.1284; -908 \"Error initializing reader (<the library's result>)!\" 1.1285; -908 \"Error "
      u"selecting device(-101)! Reader not initialized\" 1.1286; -908 \"Error selecting device (<the "
      u"library's result>)!\" 1.1287; -908 \"Error enabling device (<the library's result>)!\" 1.1831; "
      u"-908 \"Error detecting device type (<the type>)!\" 1.1288; -1 \"Error registering window "
      u"message!\\r\\n<system text>\" 1.1289"}},
    {446, [](ActionCallReader& a) { return SelectReader(a, kRfidReader); },
     {u"Select the CipherLab RFID reader",
      u"not used (text) · reference for the tag type · reference for the tag data (both as written) · "
      u"start (number) · data length (number) · reference for the tag UID (as written)",
      u"loads and initialises the reader's library (when not loaded) and selects the RFID reader; each "
      u"tag read then goes into the references and raises OnScanned; a failure unloads the library",
      u"-908 \"Error configuring device (invalid data length <the length>)!\" 1.1563 (a negative "
      u"length); -801 \"Error loading CipherLabDllMobile.dll!\" 1.1277; -804 \"Error loading InitReader "
      u"function from <library>!\" 1.1278; -804 \"Error loading SetActiveDevice function from "
      u"<library>!\" 1.1279; -804 \"Error loading GetReaderType function from <library>!\" 1.1280; -804 "
      u"\"Error loading GetBcReaderType function from <library>!\" 1.1838; -908 \"Error initializing "
      u"reader (-102)!\" 1.1281; -908 \"Error initializing reader (-103)! No reader installed!\" "
      u"1.1282; -908 \"Error initializing reader (-111)! BC reset failed!\" 1.1283; -908 \"Error "
      u"initializing reader (-112)! RFID reset failed!\" 1.1558; -908 \"Error initializing reader "
      u"(-133)! No Spec DC!\" 1.1284; -908 \"Error initializing reader (<the library's result>)!\" "
      u"1.1285; -908 \"Error selecting device(-101)! Reader not initialized\" 1.1560; -908 \"Error "
      u"selecting device (<the library's result>)!\" 1.1561; -908 \"Error enabling device (<the "
      u"library's result>)!\" 1.1830; -804 \"Error loading RfidSettings function from <library>!\" "
      u"1.1559; -908 \"Error configuring device(-253)! Wrong reader type\" 1.1562; -908 \"Error "
      u"configuring device (<the library's result>)!\" 1.1563; -1 \"Error registering window "
      u"message!\\r\\n<system text>\" 1.1289"}},
    {359, [](ActionCallReader& a) { return ReleaseReader(a, kBarcodeReader); },
     {u"Release the CipherLab barcode reader",
      u"not used (text)",
      u"switches the keyboard data output back on when the select switched it off, deselects the "
      u"barcode reader and, when the RFID reader is not selected, unloads the library",
      u"-804 \"Error loading SetActiveDevice function from CipherLabDllMobile.dll!\" 1.1552; -804 "
      u"\"Error loading SetActiveBcReader function from CipherLabDllMobile.dll!\" 1.1840; -804 \"Error "
      u"loading DeInitReader function from CipherLabDllMobile.dll!\" 1.1841; -908 \"Error disabling "
      u"device (<the library's result>)!\" 1.1833; -908 \"Error selecting device(-101)! Reader not "
      u"initialized\" 1.1555; -908 \"Error selecting device (<the library's result>)!\" 1.1556"}},
    {447, [](ActionCallReader& a) { return ReleaseReader(a, kRfidReader); },
     {u"Release the CipherLab RFID reader",
      u"not used (text)",
      u"deselects the RFID reader and, when the barcode reader is not selected, unloads the library",
      u"-804 \"Error loading SetActiveDevice function from CipherLabDllMobile.dll!\" 1.1552; -804 "
      u"\"Error loading SetActiveRFIDReader function from CipherLabDllMobile.dll!\" 1.1839; -804 "
      u"\"Error loading DeInitReader function from CipherLabDllMobile.dll!\" 1.1841; -908 \"Error "
      u"selecting device(-101)! Reader not initialized\" 1.1553; -908 \"Error selecting device (<the "
      u"library's result>)!\" 1.1554; -908 \"Error disabling device (<the library's result>)!\" 1.1832"}},
    {360, GetReaderType,
     {u"Read the CipherLab reader's type",
      u"reference for the type (as written)",
      u"the reader engine's type, 1 to 7, into the reference",
      u"-912 \"Not connected to scanner!\" 1.1290; -901 \"Unknown/Unsupported scanner type!\" 1.1291"}},
    {361, [](ActionCallReader& a) { return ResetReader(a, kBarcodeReader); },
     {u"Reset the CipherLab barcode reader",
      u"(none)",
      u"the barcode reader's settings back to their defaults",
      u"-912 \"Not connected to scanner!\" 1.1292; -804 \"Error loading ResetReaderToDefault function "
      u"from CipherLab9xxxReaderDll_CE.dll!\" 1.1293, 1.1836 (a later library); -905 \"Error reseting "
      u"scanner (-101)! Reader not initialized\" 1.1294; -905 \"Error reseting scanner (-111)! BC reset "
      u"failed\" 1.1295; -905 \"Error reseting scanner (-112)! RFID reset failed\" 1.1557; -905 \"Error "
      u"reseting scanner (<the library's result>)!\" 1.1296, 1.1837 (a later library)"}},
    {448, [](ActionCallReader& a) { return ResetReader(a, kRfidReader); },
     {u"Reset the CipherLab RFID reader",
      u"(none)",
      u"the RFID reader's settings back to their defaults",
      u"-912 \"Not connected to scanner!\" 1.1292; -804 \"Error loading ResetReaderToDefault function "
      u"from CipherLab9xxxReaderDll_CE.dll!\" 1.1293, 1.1836 (a later library); -905 \"Error reseting "
      u"scanner (-101)! Reader not initialized\" 1.1294; -905 \"Error reseting scanner (-111)! BC reset "
      u"failed\" 1.1295; -905 \"Error reseting scanner (-112)! RFID reset failed\" 1.1557; -905 \"Error "
      u"reseting scanner (<the library's result>)!\" 1.1296, 1.1837 (a later library)"}},
    {362, ReadBarcodeAction,
     {u"Read a barcode with the CipherLab reader",
      u"reference for the decode type · reference for the data (both as written)",
      u"waits for a label (at most the reader's time limit); its decode type and data into the "
      u"references; the same label does not raise OnScanned",
      u"-912 \"Not connected to scanner!\" 1.1297; -804 \"Function not supported by this reader API "
      u"version!\" 1.1298; -804 \"Error loading ReadBarcodeData function from "
      u"CipherLab9xxxReaderDll_CE.dll!\" 1.1298; -903 \"Error reading barcode (a previous read has not "
      u"returned)!\" 1.1300; -903 \"Error reading barcode (no thread for the read)!\" 1.1300; -903 "
      u"\"Timeout reading barcode!\" 1.1300; -903 \"Error reading barcode(-101)! Reader not "
      u"initialized\" 1.1299; -903 \"Error reading barcode (<the library's result>)!\" 1.1300"}},
    {470, StartScan,
     {u"Start a scan with the CipherLab reader",
      u"reference for the data · reference for the decode type (both as written)",
      u"selects the barcode reader again with these references: each label then goes into them and "
      u"raises OnScanned",
      u"-912 \"Not connected to scanner!\" 1.1727; -804 \"Error loading SetActiveDevice function from "
      u"CipherLabDllMobile.dll!\" 1.1728; -908 \"Error selecting device(-101)! Reader not initialized\" "
      u"1.1730; -908 \"Error selecting device (<the library's result>)!\" 1.1731; -804 \"Error loading "
      u"SetActiveBcReader function from CipherLabDllMobile.dll!\" 1.1842; -908 \"Error selecting device "
      u"(<the library's result>)!\" 1.1834 (a later library); -1 \"Error registering window "
      u"message!\\r\\n<system text>\" 1.1733"}},
    {471, CancelScan,
     {u"Cancel the CipherLab reader's scan",
      u"not used · not used",
      u"deselects the barcode reader; the library and the references stay for the next start",
      u"-912 \"Not connected to scanner!\" 1.1734; -804 \"Error loading SetActiveDevice function from "
      u"CipherLabDllMobile.dll!\" 1.1735; -908 \"Error selecting device(-101)! Reader not initialized\" "
      u"1.1736; -908 \"Error selecting device (<the library's result>)!\" 1.1737; -804 \"Error loading "
      u"SetActiveBcReader function from CipherLabDllMobile.dll!\" 1.1843; -908 \"Error selecting device "
      u"(<the library's result>)!\" 1.1835 (a later library)"}},
};

}  // namespace

// The generic read takes data as the first piece and type as the second, the reverse of action
// 362, so the pieces are swapped into ReadBarcode's type, data order.
int CipherLabGenericReadBarcode(ActionCallReader& action) {
    return ReadBarcode(action, action.Piece(1), action.Piece(0));
}

// Registers all ten entries of the table as one family.
void RegisterCipherLabActions() { RegisterActionFamily(kCipherLabActions); }

}  // namespace wc
