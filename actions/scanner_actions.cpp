// The actions on the connected scanner: 409 connects either the built-in
// scanner, found by trying each family's connect action in a fixed order, or
// an external scanner on a serial port, Bluetooth or TCP, and records the
// family in ScannerType; 410 to 415 close, start and cancel a scan, read a
// barcode and set or get the symbologies on whatever family is connected,
// by running that family's own routine with a copy of the call. A family
// routine that is not built yet fails as any action that is not built. The
// external scanner's own routines are here as well, and 399, which only
// logs: its system call has no counterpart on this platform.
#include <cstdlib>
#include <memory>
#include <string>

#include "actions/action_families.h"
#include "actions/cipherlab_actions.h"
#include "actions/psion_actions.h"
#include "devices/scanners/bbapp.h"
#include "devices/scanners/decodeapi.h"
#include "devices/scanners/intermec.h"
#include "devices/scanners/psion.h"
#include "devices/scanners/scanner_state.h"
#include "devices/scanners/scnapi.h"
#include "interpreter/action_call_reader.h"
#include "platform/log.h"
#include "platform/oem_info.h"
#include "shell/application_of.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr int kExternalAttempts = 3;
constexpr char16_t kNotConnected[] = u"Not connected!";
constexpr char16_t kNotInSerialBarcode[] = u"This function is not supported in Serial Barcode!";

ScannerState& ScannerPart(ActionCallReader& action) { return ScannerStateOf(ApplicationOf(action.Form())); }

// Runs another routine with a copy of the call (its parameters replaced when
// given); a number whose routine is not built fails as in an action list.
void RunWithCopy(ActionCallReader& action, int number, const Text* parameters, int constant) {
    ActionCall copy = ActionCall::Copy(action.Call());
    if (parameters) copy.parameters = *parameters;
    const ActionRoutine* routine = FindRoutine(number);
    if (!routine) {
        SetRoutineNotBuilt(number, copy);
        return;
    }
    ActionArgs args = action.Args();
    args.constant = constant;
    RunActionRoutine(*routine, action.Form(), copy, args);
}

int ConstantOf(int number) {
    const ActionNumberInfo* info = FindActionNumber(number);
    return info ? info->constant : 0;
}

bool Succeeded(const ActionCallReader& action) {
    const ActionError* error = action.Call().Error();
    return error && error->code == 0;
}

// --- The external scanner's routines

int ExternalCloseAction(ActionCallReader& action) {
    ScannerState& scanners = ScannerPart(action);
    if (scanners.External) {
        if (int result = scanners.External->Close(); result != 0) {
            action.Fail(result, scanners.External->ErrorText(), u"1.2173");
            return 0;
        }
        scanners.External.reset();
    }
    action.Succeed();
    return 0;
}

int ExternalStartScanAction(ActionCallReader& action) {
    const Text dataReference = action.Piece(0);
    ScannerState& scanners = ScannerPart(action);
    if (!scanners.External) {
        action.Fail(-912, kNotConnected, u"1.2174");
        return 0;
    }
    // The form writes what the scanner posts through its adapter.
    if (auto* adapter = FindDriver<ExternalScanAdapter>(Scanners())) adapter->references = {dataReference, Text()};
    if (int result = scanners.External->StartScan(ApplicationOf(action.Form()).MessageWindow, dataReference);
        result != 0) {
        action.Fail(result, scanners.External->ErrorText(), u"1.2175");
        return 0;
    }
    action.Succeed();
    return 0;
}

int ExternalCancelScanAction(ActionCallReader& action) {
    ScannerState& scanners = ScannerPart(action);
    if (!scanners.External) {
        action.Fail(-912, kNotConnected, u"1.2176");
        return 0;
    }
    if (int result = scanners.External->CancelScan(); result != 0) {
        action.Fail(result, scanners.External->ErrorText(), u"1.2177");
        return 0;
    }
    action.Succeed();
    return 0;
}

int ExternalReadBarcodeAction(ActionCallReader& action) {
    action.Fail(-917, kNotInSerialBarcode, u"1.2178");
    return 0;
}

int ExternalSetSymbologiesAction(ActionCallReader& action) {
    action.Fail(-917, kNotInSerialBarcode, u"1.2179");
    return 0;
}

int ExternalGetSymbologiesAction(ActionCallReader& action) {
    action.Fail(-917, kNotInSerialBarcode, u"1.2180");
    return 0;
}

// --- Dispatch of 410 to 415 on ScannerType

// One cell of the dispatch: a family action by number, a routine of this
// file, a family routine without a number of its own (not built yet), or a
// refusal.
struct FamilyCell {
    int number = 0;
    ActionRoutineFunction routine = nullptr;
    const char16_t* unnumbered = nullptr;
    const char16_t* refusalId = nullptr;  // -917 "Function not supported!" with this id
};
constexpr FamilyCell N(int number) { return {number, nullptr, nullptr, nullptr}; }
constexpr FamilyCell R(ActionRoutineFunction routine) { return {0, routine, nullptr, nullptr}; }
constexpr FamilyCell Unnumbered(const char16_t* name) { return {0, nullptr, name, nullptr}; }
constexpr FamilyCell Refused(const char16_t* errorId) { return {0, nullptr, nullptr, errorId}; }

constexpr int kGenericCount = 6;  // 410 close .. 415 get symbologies
struct FamilyRow {
    int scannerType;
    FamilyCell cells[kGenericCount];
};

constexpr FamilyRow kFamilyRoutines[] = {
    {kScannerScnApi, {N(376), N(377), N(378), N(379), N(380), N(381)}},
    {kScannerIntermec, {N(391), N(392), N(393), N(394), N(395), N(396)}},
    {kScannerPsion, {N(383), N(384), N(385), N(386), R(PsionSetSymbologiesAction), R(PsionGetSymbologiesAction)}},
    // The reader's release in mode 1 is action 359.
    {kScannerCipherLab, {N(359), N(470), N(471), R(CipherLabGenericReadBarcode), Refused(u"1.1459"),
                         Refused(u"1.1464")}},
    {kScannerUnitech, {N(418), N(419), N(420), N(421), Refused(u"1.1466"), Refused(u"1.1467")}},
    {kScannerDecoder, {N(423), N(424), N(425), N(426), N(427), N(428)}},
    {kScannerDecodeApi, {N(473), N(474), N(475), N(476), N(477), N(478)}},
    {kScannerBbApp, {N(503), N(504), N(505), N(506), N(507), N(508)}},
    {kScannerM3, {N(495), N(496), N(497), N(498), N(499), N(500)}},
    {kScannerBht, {N(524), N(525), N(526), N(527), N(528), N(529)}},
    {kScannerScanApi, {N(561), N(562), N(563), N(564), N(565), N(566)}},
    {kScannerExternal, {R(ExternalCloseAction), R(ExternalStartScanAction), R(ExternalCancelScanAction),
                        R(ExternalReadBarcodeAction), R(ExternalSetSymbologiesAction),
                        R(ExternalGetSymbologiesAction)}},
    {kScannerPmDecode, {N(582), N(583), N(584), N(585), N(586), N(587)}},
    {kScannerNdsi, {N(589), N(590), N(591), N(592), N(593), N(594)}},
    {kScannerNordicId, {N(617), N(618), N(619), N(620), N(621), N(622)}},
};

// The error ids of "Not connected!" when no family is connected.
constexpr const char16_t* kNotConnectedIds[kGenericCount] = {u"1.1453", u"1.1454", u"1.1460",
                                                              u"1.1461", u"1.1462", u"1.1465"};

void RunCell(ActionCallReader& action, const FamilyCell& cell) {
    if (cell.number != 0) {
        RunWithCopy(action, cell.number, nullptr, ConstantOf(cell.number));
    } else if (cell.routine) {
        RunActionRoutine(ActionRoutine(cell.routine), action.Form(), ActionCall::Copy(action.Call()), action.Args());
    } else if (cell.unnumbered) {
        ActionError::Set(action.Call().Error(), kActionNotAvailableCode,
                         Text(cell.unnumbered) + u" is not built in this client yet!", u"1.9000",
                         action.Call().actionId);
    } else {
        action.Fail(-917, u"Function not supported!", cell.refusalId);
    }
}

// Runs column `generic` (0 for 410 ... 5 for 415) of the connected family.
int RunOnConnectedFamily(ActionCallReader& action, int generic) {
    ScannerState& scanners = ScannerPart(action);
    const FamilyRow* connected = nullptr;
    for (const FamilyRow& row : kFamilyRoutines) {
        if (row.scannerType == scanners.ScannerType) connected = &row;
    }
    if (!connected) {
        if (generic == 0) scanners.ScannerType = kScannerNone;
        action.Fail(-912, kNotConnected, kNotConnectedIds[generic]);
        return 0;
    }
    RunCell(action, connected->cells[generic]);
    if (generic == 0) scanners.ScannerType = kScannerNone;
    return 0;
}

// 410 to 415.
int CloseScannerAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 0); }
int StartScanAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 1); }
int CancelScanAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 2); }
int ReadBarcodeAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 3); }
int SetSymbologiesAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 4); }
int GetSymbologiesAction(ActionCallReader& action) { return RunOnConnectedFamily(action, 5); }

// --- 409: connect

// A failed try gives up what its family's connect left loaded (and, for
// the Intermec API and the Psion imager, initialised): those connects keep
// their library after a failed open, the others release it themselves.
void ReleaseScnApi(ApplicationState& app) { app.UpperParts.Get<ScnApiScanner>().UnloadLibrary(); }
void ReleaseIntermec(ApplicationState& app) { IntermecScannerOf(app).ReleaseLibrary(); }
void ReleasePsion(ApplicationState& app) { PsionScannerOf(app).UnloadLibraries(); }
void ReleaseDecodeApi(ApplicationState& app) { app.UpperParts.Get<DecodeApiScanner>().UnloadLibraries(); }
void ReleaseBbApp(ApplicationState& app) {
    BbAppScanner& scanner = app.UpperParts.Get<BbAppScanner>();
    scanner.Close();
    scanner.UnloadLibrary();
}

// The families tried in turn when no external scanner is named, with the
// constant their routine gets (382: the device check on).
struct DetectionTry {
    int number;
    int constant;
    int scannerType;
    void (*releaseAfterFailure)(ApplicationState&) = nullptr;
};
constexpr DetectionTry kDetectionOrder[] = {
    {375, 0, kScannerScnApi, ReleaseScnApi},
    {390, 0, kScannerIntermec, ReleaseIntermec},
    {382, 1, kScannerPsion, ReleasePsion},
    {358, 1, kScannerCipherLab},
    {417, 0, kScannerUnitech},
    {502, 0, kScannerBbApp, ReleaseBbApp},
    {422, 0, kScannerDecoder},
    {472, 0, kScannerDecodeApi, ReleaseDecodeApi},
    {523, 0, kScannerBht},
    {560, 0, kScannerScanApi},
    {581, 0, kScannerPmDecode},
    {588, 0, kScannerNdsi},
    {616, 0, kScannerNordicId},
};
constexpr int kM3OpenAction = 494;
constexpr std::size_t kOemInfoLength = 63;  // the system's buffer of 64

// Whether the OEM text names an M3 device, whose scanner the detection
// cannot find by library.
bool IsM3Device() {
    Text oem = DeviceOemInfo().Left(static_cast<int>(kOemInfoLength));
    oem.MakeUpper();
    oem.TrimLeft();
    return oem.StartsWith(u"M3") || oem.StartsWith(u"MM3");
}

void DetectScanner(ActionCallReader& action) {
    ScannerState& scanners = ScannerPart(action);
    const Text noParameters;
    for (const DetectionTry& family : kDetectionOrder) {
        RunWithCopy(action, family.number, &noParameters, family.constant);
        if (Succeeded(action)) {
            scanners.ScannerType = family.scannerType;
            return;
        }
        if (family.releaseAfterFailure) family.releaseAfterFailure(ApplicationOf(action.Form()));
    }
    if (IsM3Device()) {
        RunWithCopy(action, kM3OpenAction, &noParameters, ConstantOf(kM3OpenAction));
        if (Succeeded(action)) {
            scanners.ScannerType = kScannerM3;
            return;
        }
    }
    action.Fail(-910, u"No supported scanner found or error connecting to scanner!", u"1.1452");
}

constexpr int kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The port a serial connect opens when the action names none: "LPT<n>:"
// for a parallel port, "COM<n>:" up to 9, "\$device\COM<n>" from 10.
Text ExternalPortName(long long number, bool parallel) {
    const Text digits = Text::FromUtf8(std::to_string(number));
    if (parallel) return u"LPT" + digits + u":";
    if (number <= 9) return u"COM" + digits + u":";
    return u"\\$device\\COM" + digits;
}

struct ExternalRequest {
    int kind = 0;
    Text terminator;
    bool background = false;
    Text device;
    int port = 0;
    int baudIndex = 0;
    Text dataBitsCode;
    int stopBits = 0;
    Text parityCode;
};

// The serial line the request names; false (with the action failed) when a
// setting is out of range. A parallel port's line is not checked.
bool SerialLineOf(ActionCallReader& action, const ExternalRequest& request, ExternalSerialLine& line) {
    line.parallel = request.port < 0;
    // Widened first: -2147483648 has no positive twin in an int.
    const long long number = std::llabs(static_cast<long long>(request.port));
    line.portName = request.device.IsEmpty() ? ExternalPortName(number, line.parallel) : request.device;
    if (line.parallel) return true;
    if (request.baudIndex < 1 || request.baudIndex > 15) {
        action.Fail(-601, u"Invalid baud rate specified!", u"1.2169");
        return false;
    }
    line.baudRate = kBaudRates[request.baudIndex - 1];
    if (request.dataBitsCode == u"1" || request.dataBitsCode == u"2") {
        line.dataBits = request.dataBitsCode == u"1" ? 7 : 8;
    } else {
        action.Fail(-601, u"Invalid data bits specified!", u"1.2170");
        return false;
    }
    constexpr const char16_t* kParities[] = {u"NONE", u"EVEN", u"ODD"};
    const int parity = request.parityCode.GetLength() == 1 ? request.parityCode[0] - u'1' : -1;
    if (parity < 0 || parity > 2) {
        action.Fail(-601, u"Invalid parity specified!", u"1.2171");
        return false;
    }
    line.parity = kParities[parity];
    line.stopBits = request.stopBits;
    return true;
}

// Replaces the external scanner with a new one on the channel the request
// names; true when it connected (or the reader connects in the background).
bool ConnectExternalScanner(ActionCallReader& action, const ExternalRequest& request) {
    ScannerState& scanners = ScannerPart(action);
    if (scanners.External) {
        scanners.External->Close();
        scanners.External.reset();
    }
    auto scanner = std::make_unique<ExternalScanner>();
    int result = 0;
    switch (request.kind) {
        case ExternalScanner::kBluetooth:
            result = scanner->ConnectBluetooth(request.device, request.terminator, request.background,
                                               kExternalAttempts);
            break;
        case ExternalScanner::kTcp:
            result = scanner->ConnectTcp(request.device, request.port, request.terminator, request.background);
            break;
        default: {
            ExternalSerialLine line;
            if (!SerialLineOf(action, request, line)) return false;
            result = scanner->ConnectSerial(line, request.terminator, request.background, kExternalAttempts);
        }
    }
    if (result != 0) {
        action.Fail(result, u"Error connecting to scanner!\r\n" + scanner->ErrorText(), u"1.2172");
        return false;
    }
    scanners.External = std::move(scanner);
    action.Succeed();
    return true;
}

int ConnectScannerAction(ActionCallReader& action) {
    ScannerState& scanners = ScannerPart(action);
    if (scanners.ScannerType > 0) CloseScannerAction(action);
    ExternalRequest request;
    request.kind = action.EvaluateInt(action.Piece(0));
    if (request.kind < ExternalScanner::kSerial || request.kind > ExternalScanner::kTcp) {
        DetectScanner(action);
        return 0;
    }
    request.terminator = action.EvaluateText(action.Piece(1));
    request.background = action.EvaluateInt(action.Piece(2)) == 1;
    request.device = action.EvaluateText(action.Piece(3));
    request.port = action.EvaluateInt(action.Piece(4));
    request.baudIndex = action.EvaluateInt(action.Piece(5));
    request.dataBitsCode = action.EvaluateArithmetic(action.Piece(6));
    request.stopBits = action.EvaluateInt(action.Piece(7));
    request.parityCode = action.EvaluateArithmetic(action.Piece(8));
    if (ConnectExternalScanner(action, request)) scanners.ScannerType = kScannerExternal;
    return 0;
}

// 399: the device's system call with a flag has no counterpart here; the
// call is logged and nothing else happens, as on a device without it.
int SetSystemFlagAction(ActionCallReader& action) {
    const int flag = action.EvaluateInt(action.Piece(0)) == 1 ? 1 : 0;
    LogLine("scanner", u"action 399 asks for the system flag " + IntText(flag) +
                           u"; this platform has no such call, nothing was done");
    return 0;
}

constexpr ActionRoutineEntry kScannerActions[] = {
    {399, SetSystemFlagAction,
     {u"Switch the system flag on or off",
      u"flag (flag)",
      u"a line in the log only: this platform has no such system call; ERRORCODE kept as it was",
      u"none"}},
    {409, ConnectScannerAction,
     {u"Connect the scanner",
      u"kind (number: 1 serial or parallel port, 2 Bluetooth, 3 TCP, any other finds the built-in "
      u"scanner) · terminator (text: ends a label, empty each chunk is one) · background (flag: 1 "
      u"connects and reconnects in the background) · device (text: port name, empty built from the port "
      u"number; Bluetooth address; TCP host) · port (number: serial COM port, negative a parallel port; "
      u"TCP port) · baud (number: 1 110, 2 300, 3 600, 4 1200, 5 2400, 6 4800, 7 9600, 8 14400, 9 "
      u"19200, 10 38400, 11 56000, 12 57600, 13 115200, 14 128000, 15 256000) · data bits (number: 1 "
      u"seven, 2 eight) · stop bits (number: 1 or 2, any other keeps the port's) · parity (number: 1 "
      u"none, 2 even, 3 odd); pieces 2 to 9 only for kinds 1 to 3",
      u"closes the scanner connected before; then connects the first built-in scanner family that "
      u"answers (M3 last, on an M3 device) or the external scanner, and records the family for the "
      u"actions 410 to 415",
      u"-910 \"No supported scanner found or error connecting to scanner!\" 1.1452; -601 \"Invalid baud "
      u"rate specified!\" 1.2169; -601 \"Invalid data bits specified!\" 1.2170; -601 \"Invalid parity "
      u"specified!\" 1.2171; <the driver's code> \"Error connecting to scanner!\\r\\n<the driver's "
      u"text>\" 1.2172"}},
    {410, CloseScannerAction,
     {u"Close the scanner",
      u"(none)",
      u"closes the connected scanner with its family's close action and forgets the family, also when "
      u"the close failed",
      u"-912 \"Not connected!\" 1.1453; <the driver's code> \"<the driver's text>\" 1.2173 (an external "
      u"scanner); <the family's code> \"<the family's message>\" <the family's id> (the family's close "
      u"action)"}},
    {411, StartScanAction,
     {u"Start a scan",
      u"the connected family's: reference for the data · reference for the symbology (both as written)",
      u"starts a scan on the connected scanner: the next label goes into the references and raises "
      u"OnScanned",
      u"-912 \"Not connected!\" 1.1454 (no scanner), 1.2174 (no external scanner); <the driver's code> "
      u"\"<the driver's text>\" 1.2175 (an external scanner); <the family's code> \"<the family's "
      u"message>\" <the family's id> (the family's start action)"}},
    {412, CancelScanAction,
     {u"Cancel the scan",
      u"(none)",
      u"cancels the connected scanner's scan",
      u"-912 \"Not connected!\" 1.1460 (no scanner), 1.2176 (no external scanner); <the driver's code> "
      u"\"<the driver's text>\" 1.2177 (an external scanner); <the family's code> \"<the family's "
      u"message>\" <the family's id> (the family's cancel action)"}},
    {413, ReadBarcodeAction,
     {u"Read a barcode",
      u"the connected family's: reference for the data · reference for the symbology (both as written) "
      u"· time-out in ms (number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label on the connected scanner; its data and symbology into the references",
      u"-912 \"Not connected!\" 1.1461; -917 \"This function is not supported in Serial Barcode!\" "
      u"1.2178; <the family's code> \"<the family's message>\" <the family's id> (the family's read "
      u"action)"}},
    {414, SetSymbologiesAction,
     {u"Set the scanner's enabled symbologies",
      u"the connected family's symbology pieces",
      u"the connected scanner's enabled symbologies",
      u"-912 \"Not connected!\" 1.1462; -917 \"Function not supported!\" 1.1459 (CipherLab), 1.1466 "
      u"(Unitech); -917 \"This function is not supported in Serial Barcode!\" 1.2179; <the family's "
      u"code> \"<the family's message>\" <the family's id> (the family's action)"}},
    {415, GetSymbologiesAction,
     {u"Read the scanner's enabled symbologies",
      u"the connected family's symbology pieces",
      u"the connected scanner's enabled symbologies into the references",
      u"-912 \"Not connected!\" 1.1465; -917 \"Function not supported!\" 1.1464 (CipherLab), 1.1467 "
      u"(Unitech); -917 \"This function is not supported in Serial Barcode!\" 1.2180; <the family's "
      u"code> \"<the family's message>\" <the family's id> (the family's action)"}},
};

}  // namespace

void RegisterScannerActions() { RegisterActionFamily(kScannerActions); }

}  // namespace wc
