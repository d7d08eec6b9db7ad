// The security actions: 306 enciphers a file or a text with the file cipher
// (or, when its pass text is the guard text with ".1" to ".9", runs a
// security sub-operation: signing, verification, a transport-document
// submission, the country code, the user's keys and texts enciphered with
// them), 307 deciphers, 333 gives a checksum, digest or derived key.
//
// A file enciphered onto itself goes through two temporary files in the
// program folder, so that the source is never read and written at once;
// a target that names the source in another form counts as the same file.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "actions/action_families.h"
#include "foundation/code_pages.h"
#include "foundation/date_time_texts.h"
#include "foundation/digests.h"
#include "foundation/file_cipher.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "security/document_security_module.h"
#include "security/document_signature.h"
#include "security/security_secrets.h"
#include "security/sub_operation_selector.h"
#include "security/transport_submission.h"
#include "security/user_keys.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The signature both file actions hand the cipher.
constexpr ContainerSignature kFileActionSignature = {14, 3, 27, 8, 19, 5, 31, 2, 23, 11,
                                                     7,  29, 4, 17, 9, 25, 1, 13, 21};

// The pieces of 306 and 307 as the common start takes them.
struct CipherCall {
    // Only the value 1 selects file mode in RunCipher; any other number takes the text path, and
    // 306's sub-operations never read this field.
    int mode = 0;
    // Holds the pass piece after it is deciphered with the stored password key and then evaluated
    // as text. 306 also compares it with the guard text to pick a sub-operation.
    Text pass;
    // Only an encoding piece of exactly 1 counts as UTF-16.
    bool utf16 = false;
    Text source;
    // RunCipher evaluates this only in file mode, where it is a path. In text mode and in most
    // sub-operations it stays a reference for Assign. Verification instead evaluates it as the
    // signature text.
    Text target;  // piece 5 as written
    // This is filled by RunCipher and not by ReadCipherStart, so a sub-operation of 306 never
    // consumes the sixth piece.
    bool textForm = false;
};

// Reads pieces 1 to 5 in their order, because each Next call advances the reader; reordering these
// calls would shift every piece. The sixth piece is left unread for RunCipher.
CipherCall ReadCipherStart(ActionCallReader& action) {
    CipherCall call;
    call.mode = action.NextInt();
    // The piece is stored enciphered, so it is deciphered first. Only the deciphered form is
    // evaluated as a text expression.
    call.pass = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    call.utf16 = action.NextInt() == 1;
    call.source = action.NextText();
    // This piece is taken unevaluated, because it may be a reference rather than a value.
    call.target = action.NextPiece();
    return call;
}

// The columns of the error table: 306 file, 306 text, 307 file, 307 text.
enum CipherColumn { kEncryptFile, kEncryptText, kDecryptFile, kDecryptText };
// This array is indexed by CipherColumn, so its order must stay file, text, file, text as in the
// enum.
constexpr const char16_t* kCipherTitles[] = {u"Error encrypting file!", u"Error encrypting buffer!",
                                             u"Error decrypting file!", u"Error decrypting buffer!"};
// Maps one result code of the cipher to the action's error code and message, with one error id per
// CipherColumn.
struct CipherFailure {
    int result;
    int code;
    const char16_t* message;
    const char16_t* ids[4];
};
// The last row, with result -1 and no message, is the fallback for any result not listed. For
// example, a result of 5 gives the title alone and the id 1.1033 when encrypting a file.
constexpr CipherFailure kCipherFailures[] = {
    {1, -503, u"Can't open the source file!", {u"1.1026", u"1.1034", u"1.1046", u"1.1054"}},
    {2, -508, u"Can't create the new file!", {u"1.1027", u"1.1035", u"1.1047", u"1.1055"}},
    {3, -1, u"Can't encrypt the file (must be normal file)!", {u"1.1028", u"1.1036", u"1.1048", u"1.1056"}},
    {4, -1, u"Can't decrypt the file (must be encrypted file)!", {u"1.1029", u"1.1037", u"1.1049", u"1.1057"}},
    {7, -1, u"Error in encryption/decryption process!", {u"1.1030", u"1.1038", u"1.1050", u"1.1058"}},
    {8, -5, u"Error allocating memory to buffers!", {u"1.1031", u"1.1039", u"1.1051", u"1.1059"}},
    {9, -1, u"User signature doesn't match!", {u"1.1032", u"1.1040", u"1.1052", u"1.1060"}},
    {-1, -1, nullptr, {u"1.1033", u"1.1041", u"1.1053", u"1.1061"}},
};

// Starts at the fallback row, then scans every row so that a matching result replaces it. For
// example, decrypting a text with result 9 gives -1, "Error decrypting buffer!\r\nUser signature
// doesn't match!" and the id 1.1060.
void FailCipher(ActionCallReader& action, CipherColumn column, int result) {
    const CipherFailure* row = &kCipherFailures[std::size(kCipherFailures) - 1];
    for (const CipherFailure& failure : kCipherFailures) {
        if (failure.result == result) row = &failure;
    }
    Text message = kCipherTitles[column];
    // Only the fallback row has no message, so its failure text is the title alone.
    if (row->message) message += u"\r\n" + Text(row->message);
    action.Fail(row->code, message, row->ids[column]);
}

// The ids of the in-place steps: move the source away, move the result in
// (source put back or not), delete the moved source.
struct InPlaceIds {
    const char16_t* moveSource;
    // lost is used when the result cannot be moved in and the source cannot be moved back, leaving
    // it under the second temporary name. restored is used when it was moved back.
    const char16_t* lost;
    const char16_t* restored;
    const char16_t* deleteSource;
};
// Each direction has four ids, in the order of the fields.
constexpr InPlaceIds kEncryptInPlace = {u"1.1022", u"1.1023", u"1.1024", u"1.1025"};
constexpr InPlaceIds kDecryptInPlace = {u"1.1042", u"1.1043", u"1.1044", u"1.1045"};

// Renames on host paths and is true only when std::rename returns 0. Callers build their failure
// text with LastErrorText right after a false result.
bool MoveDeviceFile(const Text& from, const Text& to) {
    return std::rename(ToHostPath(from).c_str(), ToHostPath(to).c_str()) == 0;
}

// Equal texts count as the same file without touching the disk. Otherwise the error_code overload
// of equivalent returns false instead of throwing, for example when the target does not exist yet,
// so a new target counts as a different file.
bool SameFile(const Text& source, const Text& target) {
    if (source == target) return true;
    std::error_code ec;
    return std::filesystem::equivalent(ToHostPath(source), ToHostPath(target), ec);
}

// The file mode of both actions.
template <typename Run>
void CipherFile(ActionCallReader& action, const CipherCall& call, bool encrypt, const Text& first,
                const Text& second, Run run) {
    // The column selects both the title and the failure ids for this direction.
    CipherColumn column = encrypt ? kEncryptFile : kDecryptFile;
    const InPlaceIds& ids = encrypt ? kEncryptInPlace : kDecryptInPlace;
    Text title = kCipherTitles[column];
    // When source and target differ, one cipher run writes straight to the target and no temporary
    // file is used.
    if (!SameFile(call.source, call.target)) {
        int result = run(call.source, call.target);
        if (result != 0) return FailCipher(action, column, result);
        return action.Succeed();
    }
    // In place, the cipher writes into the first temporary file. The source is not moved until a
    // complete result exists, so a cipher failure leaves the source where it was.
    int result = run(call.source, first);
    if (result != 0) return FailCipher(action, column, result);
    // Moving the source aside to the second temporary name frees its name for the result.
    if (!MoveDeviceFile(call.source, second)) {
        return action.Fail(-514, title + u"\r\nUnable to move \"" + call.source + u"\" to \"" + second + u"\"!\r\n" +
                                     LastErrorText(false),
                           ids.moveSource);
    }
    // If the result cannot take the source's name, the code tries to move the original back before
    // reporting, and the id it reports tells whether that worked.
    if (!MoveDeviceFile(first, call.source)) {
        Text reason = LastErrorText(false);
        Text message = title + u"\r\nUnable to move \"" + first + u"\" to \"" + call.source + u"\"!\r\n";
        if (MoveDeviceFile(second, call.source)) return action.Fail(-514, message + reason, ids.restored);
        return action.Fail(-514, message + u"The original file was renamed to \"" + second + u"\".\r\n" + reason,
                           ids.lost);
    }
    // At this point the source's name already holds the result, so a failure here only concerns
    // the leftover original.
    std::error_code ec;
    if (!std::filesystem::remove(ToHostPath(second), ec)) {
        // The code of the error_code is copied into errno so that LastErrorText describes the
        // failed removal.
        errno = ec.value();
        return action.Fail(-513, title + u"\r\nError deleting temporary source file \"" + second + u"\"!\r\n" +
                                     LastErrorText(false),
                           ids.deleteSource);
    }
    // Success is reported only after all three in-place steps have worked.
    action.Succeed();
}

// The bytes of a text: FF FE and its UTF-16LE units, or the low byte of
// each unit.
std::string TextBytes(const Text& text, bool utf16) {
    if (!utf16) return TextToAnsiBuffer(text, false);
    // Produces the byte-order mark, then each unit with its low byte first. For example, "A" gives
    // FF FE 41 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text.view()) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The pass handed to the cipher is at most the first 32 bytes of the UTF-8 form. Two pass texts
// whose UTF-8 forms share those bytes therefore give the cipher the same pass, and a cut can fall
// inside a multi-byte character.
std::string CipherPass(const Text& pass) {
    std::string utf8 = ToUtf8(pass);
    return utf8.substr(0, 32);
}

// The encryption of 306 (after the selection) and the decryption of 307.
void RunCipher(ActionCallReader& action, CipherCall& call, bool encrypt) {
    // Only file mode evaluates piece 5 into a path. Text mode keeps it as the reference that
    // receives the result.
    if (call.mode == 1) call.target = action.EvaluateText(call.target);
    // The sixth piece is read here in both modes, after the pieces ReadCipherStart took.
    call.textForm = action.NextInt() == 1;
    std::string pass = CipherPass(call.pass);
    FileCipherContainer container;
    // The temporary names take a time stamp of the form in every mode.
    Text date, time;
    // Both temporary names share this one stamp and differ only in their prefix.
    CurrentTimeStampTexts(action.Form().timeStamps, date, time);
    // In the folder of the terminal database ("" for the root), which ends
    // without a backslash.
    const Text& folder = ApplicationOf(action.Form()).ProgramFolder;
    Text first = folder + u"\\Temp_" + date + time;
    Text second = folder + u"\\Temp2_" + date + time;
    if (call.mode == 1) {
        // Returns the cipher's result code, with 0 meaning success. CipherFile calls it once, with
        // either the target or the first temporary file.
        return CipherFile(action, call, encrypt, first, second, [&](const Text& from, const Text& to) {
            return encrypt ? container.EncryptFile(from, to, pass, kFileActionSignature, call.textForm)
                           : container.DecryptFile(from, to, pass, kFileActionSignature, call.textForm);
        });
    }
    std::string out;
    if (encrypt) {
        std::string data = TextBytes(call.source, call.utf16);
        int result = container.EncryptBuffer(data.data(), data.size(), pass, kFileActionSignature, call.textForm, out);
        if (result != 0) return FailCipher(action, kEncryptText, result);
        // One character per byte, so that 307's low bytes give the same
        // bytes back whatever the code page makes of them.
        action.Assign(call.target, AnsiToText(out.data(), static_cast<int>(out.size()), false), VariableStore::kText);
        return action.Succeed();
    }
    // An empty cipher text gives an empty text without calling the cipher, so it cannot fail.
    if (call.source.IsEmpty()) {
        action.Assign(call.target, Text(), VariableStore::kText);
        return action.Succeed();
    }
    std::string data = TextToAnsiBuffer(call.source, false);
    int result = container.DecryptToBuffer(pass, kFileActionSignature, data.data(), data.size(), call.textForm, out);
    if (result != 0) return FailCipher(action, kDecryptText, result);
    Text plain;
    // The mark is honoured only when the encoding flag is set and at least two bytes came back.
    // The unit count is size / 2 - 1; for example, 7 bytes give 2 units after the mark and the
    // last byte is dropped.
    if (call.utf16 && out.size() >= 2 && out[0] == '\xFF' && out[1] == '\xFE') {
        plain = WideCharsToText(reinterpret_cast<const char16_t*>(out.data() + 2), static_cast<int>(out.size() / 2 - 1));
    } else {
        plain = AnsiToText(out.data(), static_cast<int>(out.size()), true);
    }
    action.Assign(call.target, plain, VariableStore::kText);
    action.Succeed();
}

// --- The security sub-operations of 306 ---

Text InputField(const CipherCall& call, int n) { return GetFieldByChar(call.source, n, u'\x08'); }

// Builds the module on the application's state and its data connection. Only submission passes a
// folder, product and identification; the other callers leave them empty.
DocumentSecurityModule ModuleOf(ActionCallReader& action, const Text& folder = Text(), const Text& product = Text(),
                                const Text& identification = Text()) {
    ApplicationState& app = ApplicationOf(action.Form());
    return DocumentSecurityModule(&app, app.DataConnection.get(), folder, product, identification);
}

// An empty error text means success; otherwise the action fails with -1 and the id "0".
void Report(ActionCallReader& action, const Text& error) {
    if (error.IsEmpty()) return action.Succeed();
    action.Fail(-1, error, u"0");
}

// The signature is assigned even when signing leaves it empty. The error text is not reported, and
// the action succeeds either way.
void SignSubOperation(ActionCallReader& action, const CipherCall& call) {
    Text error;
    Text signature = SignDocumentText(ApplicationOf(action.Form()).ProjectFolder, call.source, error);
    action.Assign(call.target, signature, VariableStore::kText);
    action.Succeed();
}

// Here piece 5 is evaluated as the signature itself, not taken as a reference.
void VerifySubOperation(ActionCallReader& action, const CipherCall& call) {
    Text signature = action.EvaluateText(call.target);
    Text error;
    if (VerifyDocumentSignature(ApplicationOf(action.Form()).ProjectFolder, call.source, signature, error)) {
        return action.Succeed();
    }
    action.Fail(-1, u"Error verifying signature!\r\n" + error, u"0");
}

// Fields 0 to 2 configure the module and fields 3 to 6 form the document key. Field 6 goes through
// TextToInt, and an empty returned code counts as failure.
void SubmitSubOperation(ActionCallReader& action, const CipherCall& call) {
    DocumentSecurityModule module = ModuleOf(action, InputField(call, 0), InputField(call, 1), InputField(call, 2));
    TransportDocumentKey key{InputField(call, 3), InputField(call, 4), InputField(call, 5),
                             TextToInt(InputField(call, 6))};
    Text error;
    Text code = SubmitTransportDocument(module, key, error);
    if (code.IsEmpty()) return action.Fail(-1, error, u"1.1825");
    action.Succeed();
    action.Assign(call.target, code, VariableStore::kText);
}

void CountrySubOperation(ActionCallReader& action, const CipherCall& call) {
    DocumentSecurityModule module = ModuleOf(action);
    Text country = ReadFiscalCountry(module);
    // A country code read as empty becomes "PT".
    action.Assign(call.target, country.IsEmpty() ? Text(u"PT") : country, VariableStore::kText);
    action.Succeed();
}

void OpenKeysSubOperation(ActionCallReader& action, const CipherCall& call) {
    DocumentSecurityModule module = ModuleOf(action);
    Report(action, ReadUserKeys(module, InputField(call, 0), InputField(call, 1)));
}

void ChangePasswordSubOperation(ActionCallReader& action, const CipherCall& call) {
    DocumentSecurityModule module = ModuleOf(action);
    Report(action, ChangeUserKeyPassword(module, InputField(call, 0), InputField(call, 1)));
}

// Operation returns an error text and gives its result through the second parameter. The target is
// assigned only when there is no error, so it keeps its old value on failure.
template <Text (*Operation)(const Text&, Text&)>
void UserKeyTextSubOperation(ActionCallReader& action, const CipherCall& call) {
    Text result;
    Text error = Operation(InputField(call, 0), result);
    if (error.IsEmpty()) action.Assign(call.target, result, VariableStore::kText);
    Report(action, error);
}

// The user's key never reaches a project variable in clear: what is stored
// is its protected form, as stored passwords are kept ("" when no user's
// keys are open).
void KeySubOperation(ActionCallReader& action, const CipherCall& call) {
    Text key = GetStoredEncryptionKey();
    // An empty stored key is assigned as an empty text, not enciphered.
    action.Assign(call.target, key.IsEmpty() ? Text() : EncipherText(key, StoredPasswordKey()), VariableStore::kText);
    action.Succeed();
}

using SubOperation = void (*)(ActionCallReader&, const CipherCall&);
// Selection n runs entry n - 1, so this order must match the order .1 to .9 given in the action's
// description.
constexpr SubOperation kSubOperations[] = {
    SignSubOperation,
    VerifySubOperation,
    SubmitSubOperation,
    CountrySubOperation,
    OpenKeysSubOperation,
    ChangePasswordSubOperation,
    UserKeyTextSubOperation<EncryptTextWithUserKey>,
    UserKeyTextSubOperation<DecryptTextWithUserKey>,
    KeySubOperation,
};

// 306
int EncryptOrSecurityAction(ActionCallReader& action) {
    CipherCall call = ReadCipherStart(action);
    // Any value above 0 runs a sub-operation instead of the cipher, and the sixth piece is then
    // not read.
    int selected = SecuritySubOperationOf(call.pass, SecurityGuardText());
    if (selected > 0) {
        kSubOperations[selected - 1](action, call);
        return 0;
    }
    RunCipher(action, call, true);
    return 0;
}

// 307
int DecryptAction(ActionCallReader& action) {
    // 307 never checks the guard text, so every pass text is used as a cipher pass.
    CipherCall call = ReadCipherStart(action);
    RunCipher(action, call, false);
    return 0;
}

// 333
int DigestAction(ActionCallReader& action) {
    // All seven pieces are read, in order, before anything is computed, so each is consumed
    // whatever the mode.
    int mode = action.NextInt();
    bool file = action.NextInt() == 1;
    bool utf16 = action.NextInt() == 1;
    Text source = action.NextText();
    Text target = action.NextPiece();
    Text key = action.NextText();
    int iterations = action.NextInt();
    Text result;
    if (file) {
        switch (mode) {
            case 1: result = Crc32OfFile(source); break;
            case 2: result = Md5OfFile(source); break;
            case 3: result = Sha256OfFile(source); break;
            case 4: result = HmacSha256OfFile(source, key); break;
            case 5: result = Pbkdf2OfFile(source, key, iterations); break;
            default: break;
        }
        // In file mode an empty result for modes 1 to 5 means the file could not be read. Another
        // mode gives an empty result without failing.
        if (result.IsEmpty() && mode >= 1 && mode <= 5) {
            action.Assign(target, Text(), VariableStore::kText);
            action.Fail(-503, u"Error reading file \"" + source + u"\"!", u"1.1826");
            return 0;
        }
    } else {
        std::string bytes = TextBytes(source, utf16);
        switch (mode) {
            case 1: result = Crc32OfBytes(bytes.data(), bytes.size()); break;
            case 2: result = Md5OfBytes(bytes.data(), bytes.size()); break;
            case 3: result = Sha256OfBytes(bytes.data(), bytes.size()); break;
            case 4: result = HmacSha256OfBytes(bytes.data(), bytes.size(), key); break;
            case 5: result = Pbkdf2OfBytes(bytes.data(), bytes.size(), key, iterations); break;
            default: break;
        }
    }
    // No Succeed is called, so the error code keeps its earlier value on this path.
    action.Assign(target, result, VariableStore::kText);
    return 0;
}

// Each entry holds the action number, its routine, and its title, parameters, effect and failures.
constexpr ActionRoutineEntry kSecurityActions[] = {
    {306, EncryptOrSecurityAction,
     {u"Encrypt a file or text, or run a security operation",
      u"mode (number: 1 a file, else a text) · pass text (text, stored enciphered; the guard text followed by .1 to "
      u".9 selects a security operation instead) · encoding (number: 1 UTF-16 with a byte-order mark, else one byte "
      u"per character) · source (text: the file path or the text; for an operation its input, fields by U+0008) · "
      u"target (file mode: the target path, text; text mode and the operations: reference for the result; .2: the "
      u"signature, text) · text form (number: 1 the cipher data as three decimal digits per byte, else raw bytes; "
      u"not read by an operation)",
      u"file mode: the enciphered file at the target (a file onto itself goes through two temporary files of the "
      u"program folder); text mode: the cipher text into the reference. The operations: .1 the text's signature "
      u"into the reference (empty, and ERRORCODE cleared, when signing fails); .2 verifies the signature; .3 "
      u"submits a transport document (fields: library folder, product code, identification, exercise, document "
      u"type, series, number) and its code into the reference; .4 the installation's country code (PT unless the "
      u"PMSS parameter holds another known one) into the reference; .5 opens the user's keys (user, password); .6 "
      u"gives them a new password (user, new password); .7 and .8 encipher and decipher a text with the user's key "
      u"into the reference; .9 the user's key in its protected stored form into the reference (empty when no keys "
      u"are open)",
      u"-503 \"Error encrypting file!\\r\\nCan't open the source file!\" 1.1026; -508 \"Error encrypting "
      u"file!\\r\\nCan't create the new file!\" 1.1027; -1 \"Error encrypting <file or buffer>!\\r\\nError in "
      u"encryption/decryption process!\" 1.1030 (file), 1.1038 (text); -514 \"Error encrypting file!\\r\\nUnable "
      u"to move \"<source>\" to \"<second temporary>\"!\\r\\n<system text>\" 1.1022 (in place); -514 \"Error "
      u"encrypting file!\\r\\nUnable to move \"<first temporary>\" to \"<source>\"!\\r\\n<system text>\" 1.1024 "
      u"(in place, the source put back); -514 \"Error encrypting file!\\r\\nUnable to move \"<first temporary>\" "
      u"to \"<source>\"!\\r\\nThe original file was renamed to \"<second temporary>\".\\r\\n<system text>\" "
      u"1.1023 (in place); -513 \"Error encrypting file!\\r\\nError deleting temporary source file \"<second "
      u"temporary>\"!\\r\\n<system text>\" 1.1025 (in place); -1 \"Error verifying signature!\\r\\n<the "
      u"verification's text>\" 0 (.2); -1 \"<the submission's error>\" 1.1825 (.3); -1 \"<the user keys' error>\" "
      u"0 (.5 to .8)"}},
    {307, DecryptAction,
     {u"Decrypt a file or text",
      u"mode (number: 1 a file, else a text) · pass text (text, stored enciphered) · encoding (number: 1 the text "
      u"comes back from UTF-16 when the data begins with a byte-order mark, else through the ANSI code page) · "
      u"source (text: the file path or the cipher text) · target (file mode: the target path, text; text mode: "
      u"reference for the text) · text form (number: 1 the cipher data is three decimal digits per byte, else raw "
      u"bytes)",
      u"file mode: the deciphered file at the target (a file onto itself goes through two temporary files of the "
      u"program folder); text mode: the deciphered text into the reference (an empty cipher text gives an empty "
      u"text)",
      u"-503 \"Error decrypting <file or buffer>!\\r\\nCan't open the source file!\" 1.1046 (file), 1.1054 "
      u"(text); -508 \"Error decrypting file!\\r\\nCan't create the new file!\" 1.1047; -1 \"Error decrypting "
      u"<file or buffer>!\\r\\nError in encryption/decryption process!\" 1.1050 (file, also a wrong pass text), "
      u"1.1058 (text, also a wrong pass text); -1 \"Error decrypting <file or buffer>!\\r\\nUser signature "
      u"doesn't match!\" 1.1052 (file), 1.1060 (text); -1 \"Error decrypting <file or buffer>!\" 1.1053 (file, a "
      u"damaged header), 1.1061 (text, a damaged header); -514 \"Error decrypting file!\\r\\nUnable to move "
      u"\"<source>\" to \"<second temporary>\"!\\r\\n<system text>\" 1.1042 (in place); -514 \"Error decrypting "
      u"file!\\r\\nUnable to move \"<first temporary>\" to \"<source>\"!\\r\\n<system text>\" 1.1044 (in place, "
      u"the source put back); -514 \"Error decrypting file!\\r\\nUnable to move \"<first temporary>\" to "
      u"\"<source>\"!\\r\\nThe original file was renamed to \"<second temporary>\".\\r\\n<system text>\" 1.1043 "
      u"(in place); -513 \"Error decrypting file!\\r\\nError deleting temporary source file \"<second "
      u"temporary>\"!\\r\\n<system text>\" 1.1045 (in place)"}},
    {333, DigestAction,
     {u"Compute a checksum, digest or derived key",
      u"mode (number: 1 CRC-32, 2 MD5, 3 SHA-256, 4 HMAC-SHA256, 5 PBKDF2-HMAC-SHA256) · source (number: 1 the next "
      u"text is a file path, else the text itself) · encoding (number: 1 UTF-16 with a byte-order mark, else one "
      u"byte per character; texts only) · text or file path (text) · reference for the result · key (text: the HMAC "
      u"key in mode 4, the salt in mode 5) · iterations (number: mode 5, at least 1)",
      u"the result as upper-case hexadecimal digits into the reference (CRC-32 without leading zeros; another mode "
      u"stores an empty text); ERRORCODE keeps its value unless a file cannot be read",
      u"-503 \"Error reading file \"<path>\"!\" 1.1826 (the reference receives an empty text)"}},
};

}  // namespace

// Registers the three security actions of the table above.
void RegisterSecurityActions() { RegisterActionFamily(kSecurityActions); }

}  // namespace wc
