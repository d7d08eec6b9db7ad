// The synchronisation session of SyncServerLink: sending a file in 1000-byte
// blocks ("03"/"35"/"22" header, "04" blocks, "05" count, "06" confirmation),
// the LZMA-compressing senders, sending every file of \ToPC with its
// function letter, announcing the end of the terminal's files ("07"),
// receiving the server's files into \ToPDA\Temp with their function files,
// and the end of communication ("98").
#include <cstdio>
#include <filesystem>

#include "comms/link_frame.h"
#include "comms/sync_server_link.h"
#include "foundation/file_compression.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc::link {

namespace {

// Runs the terminal's side of a synchronisation session with the server. Synchronise places
// pending function files, identifies, sends the send folder's files, receives the server's files,
// ends the communication, hangs up and places what arrived. Each outgoing file is first compressed
// by CompressForSending into the send folder's Temp subfolder as an ".LZM" file. SendFileBlocks
// then streams it as a header request, 1000-byte "04" frames and a "05" block count, and waits for
// an "06" answer. Incoming files are announced by "03" headers and handled by ReceiveFileBlocks,
// which writes, decompresses and tags each with a one-letter ".FUN" file. Methods return 0 on
// success and a nonzero status otherwise, and Synchronise passes that status on.
constexpr std::size_t kBlockSize = 1000;

// Errors are swallowed through ec, so a folder that already exists or cannot be made is not
// reported here; a later open fails instead.
void MakeFolder(const Text& folder) {
    std::error_code ec;
    std::filesystem::create_directories(ToHostPath(folder), ec);
}

std::FILE* OpenDeviceFile(const Text& path, const char* mode) {
    return std::fopen(ToHostPath(path).c_str(), mode);
}

}  // namespace

Text SyncServerLink::TempSendFolder() const { return settings_.sendFolder + u"\\Temp"; }

void SyncServerLink::SendErrorNotice(const Text& reason) { channel_.SendServerRequest("97", reason, 1); }

// Returns 1 only when the server answers "06" with "OK", else 0. The file at path is deleted
// either way, on success as in every failure. When the "06" text is anything else, the whole file
// is sent again from its header, up to repeats more times. The header is textA, then the size
// field, then localName for "03". For "22" it is the number field, the size field and textT. For
// any other code it is textA, the size field and headerName. A 2500-byte file goes out as blocks
// of 1000, 1000 and 500, followed by a count of "3".
int SyncServerLink::SendFileBlocks(std::string_view headerCode, const Text& textA, const Text& localName,
                                   const Text& folder, int repeats, const Text& headerName, int number,
                                   const Text& textT) {
    const Text path = folder + u"\\" + localName;
    for (;;) {
        // The size is read again on every repeat, so the header always matches the file as it is
        // now.
        const std::uint32_t size = GetFileSize(path);
        std::FILE* file = OpenDeviceFile(path, "rb");
        if (!file) {
            DeleteDeviceFile(path);
            return 0;
        }
        Text sizeText = ZeroPadNumber(static_cast<std::int32_t>(size), 10);
        Text header;
        if (headerCode == "03") {
            header = textA + sizeText + localName;
        } else if (headerCode == "22") {
            header = ZeroPadNumber(number, 10) + sizeText + textT;
        } else {
            header = textA + sizeText + headerName;
        }
        // Sends a "97" notice with the reason, closes the file if it is still open and removes the
        // local copy. It returns 0, so each failure ends the method.
        auto fail = [&](const char16_t* notice) {
            SendErrorNotice(notice);
            if (file) std::fclose(file);
            DeleteDeviceFile(path);
            ShowProgress(false);
            return 0;
        };
        if (!channel_.SendServerRequest(headerCode, header, 1)) return fail(u"Error sending data to server!");
        ShowProgress(true);
        char block[kBlockSize];
        long long sent = 0;
        int blocks = 0;
        // The loop ends when fread returns 0, so an empty file sends no "04" frame and a count of
        // 0.
        std::size_t got = std::fread(block, 1, kBlockSize, file);
        while (got > 0) {
            ResetIdleTimer();
            if (!channel_.WriteFrame("04", std::string_view(block, got), settings_.tries)) {
                return fail(u"Error sending data to server!");
            }
            sent += static_cast<long long>(got);
            PlaceProgress(sent, size);
            ++blocks;
            got = std::fread(block, 1, kBlockSize, file);
            // Slow serial servers get time to keep up.
            if (settings_.waitTime > 0) GetClock().Sleep(static_cast<std::uint32_t>(settings_.waitTime) * 10u);
        }
        std::fclose(file);
        // Cleared so that a later fail() does not close the file a second time.
        file = nullptr;
        if (!SendRequest("05", IntText(blocks))) return fail(u"Error sending data to server!");
        if (!channel_.ReadAnswer()) return fail(u"Error receiving answer from server!");
        // "37" carries the server's reason, kept in serverMessage_ for the callers' status lines.
        if (channel_.AnswerIs(u"37")) {
            serverMessage_ = channel_.AnswerAnsiText();
            return fail(u"Server replied with error!");
        }
        if (!channel_.AnswerIs(u"06")) return fail(u"Error receiving confirmation from server!");
        // Only the exact text "OK" confirms; any other "06" text counts as a refusal and leads to
        // a resend.
        if (channel_.AnswerAnsiText() == u"OK") {
            DeleteDeviceFile(path);
            ShowProgress(false);
            return 1;
        }
        // repeats counts the resends left: called with settings_.tries = 2, the file can go out
        // three times in all.
        if (repeats <= 0) return fail(u"Server replied with error!");
        ShowProgress(false);
        --repeats;
    }
}

// Splits path at its last backslash; a bare name is taken to be in the send folder. sourceFolder
// keeps its trailing backslash. Writes Temp\<name>.LZM, wrapped in keep-alive, and returns 0, or
// 16 after sending a "97" notice and showing the error.
int SyncServerLink::CompressForSending(const Text& path, Text& fileName, Text& sourceFolder) {
    MakeFolder(TempSendFolder());
    int slash = path.ReverseFind(u'\\');
    if (slash >= 0) {
        fileName = path.Mid(slash + 1);
        sourceFolder = path.Left(slash + 1);
    } else {
        fileName = path;
        sourceFolder = settings_.sendFolder + u"\\";
    }
    ShowStatus(1, StatusText(23), false);
    ShowStatus(2, fileName, false);
    ResetIdleTimer();
    StartKeepAlive();
    const Text source = sourceFolder + fileName;
    const Text target = TempSendFolder() + u"\\" + fileName + u".LZM";
    GrowingFileCompression* prepared = settings_.preparedCompression;
    // The prepared compression is tried first; when there is none or its Place fails, CompressFile
    // does the work. An empty error text means success.
    Text error = prepared && prepared->Place(source, target) ? Text() : CompressFile(source, target);
    StopKeepAlive();
    if (!error.IsEmpty()) {
        SendErrorNotice(u"Error compressing file! " + error);
        ShowStatus(2, StatusText(26) + fileName + u"\r\n" + error, true);
        return 16;
    }
    ResetIdleTimer();
    return 0;
}

// The server stores the file under targetName, or the file's own name, with ".ZIP" added, and the
// header carries the function letter of fileKind. The source is deleted only after a confirmed
// send and only when deleteSource is set. Returns 0, 16 or 17.
int SyncServerLink::SendFileCompressed(const Text& path, const Text& targetName, int fileKind,
                                       bool deleteSource) {
    Text fileName, sourceFolder;
    if (int result = CompressForSending(path, fileName, sourceFolder)) return result;
    Text storedName = (targetName.IsEmpty() ? fileName : targetName) + u".ZIP";
    if (!SendFileBlocks("35", FunctionLetterOfKind(fileKind), fileName + u".LZM", TempSendFolder(),
                        settings_.tries, storedName, 0, Text())) {
        ShowStatus(2, StatusText(27) + fileName + u"\r\n" + serverMessage_, true);
        return 17;
    }
    if (deleteSource) DeleteDeviceFile(sourceFolder + fileName);
    ShowStatus(1, Text(), false);
    ShowStatus(2, Text(), false);
    return 0;
}

// The "22" header carries number and textT in place of a letter and a name. The source file is
// never deleted here.
int SyncServerLink::SendFileForPrinting(const Text& textT, const Text& path, int number) {
    Text fileName, sourceFolder;
    if (int result = CompressForSending(path, fileName, sourceFolder)) return result;
    if (!SendFileBlocks("22", Text(), fileName + u".LZM", TempSendFolder(), settings_.tries, Text(),
                        number, textT)) {
        ShowStatus(2, StatusText(27) + fileName + u"\r\n" + serverMessage_, true);
        return 17;
    }
    ShowStatus(1, Text(), false);
    ShowStatus(2, Text(), false);
    return 0;
}

// Returns 19 when "98" cannot be sent, and 20 when no answer or a wrong answer comes back. After
// success it pauses 500 ms before returning.
int SyncServerLink::EndCommunication() {
    ResetIdleTimer();
    if (!SendRequest("98", Text())) {
        ShowStatus(2, StatusText(32), true);
        return 19;
    }
    if (!channel_.ReadAnswer()) {
        ShowStatus(2, StatusText(33), true);
        SendErrorNotice(u"Did not receive end of communication reply from server!");
        return 20;
    }
    if (!channel_.AnswerIs(u"98")) {
        ShowStatus(2, StatusText(33), true);
        SendErrorNotice(u"Did not receive valid end of communication reply from server!");
        return 20;
    }
    ShowStatus(1, StatusText(34), false);
    ShowStatus(2, Text(), false);
    GetClock().Sleep(500);
    return 0;
}

// Function files left in Temp are placed before the session and again after it. HangUp runs after
// any of send, receive or end fails, but not when placing or Identify fails first, since those
// return before it.
int SyncServerLink::Synchronise(int modeNumber) {
    if (int placed = ProcessFunctionFiles(u"Temp", Text())) return placed;
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    int result = SendOutgoingFiles(modeNumber);
    if (result == 0) result = ReceiveFiles();
    if (result == 0) result = EndCommunication();
    HangUp();
    if (result != 0) return result;
    return ProcessFunctionFiles(u"Temp", Text());
}

// A modeNumber of -1 sends no files and goes straight to the "07" request carrying -1. Returns 0,
// 15 when "07" cannot be sent, or the status of the failing file.
int SyncServerLink::SendOutgoingFiles(int modeNumber) {
    MakeFolder(TempSendFolder());
    for (;;) {
        ShowStatus(1, StatusText(23), false);
        // Each pass picks up a fresh first name; this only advances because every sent file is
        // deleted below.
        Text name = modeNumber == -1 ? Text() : FindFirstFileName(settings_.sendFolder + u"\\*.*");
        if (name.IsEmpty()) {
            ShowStatus(1, StatusText(24), false);
            ShowStatus(2, Text(), false);
            if (!SendRequest("07", IntText(modeNumber))) {
                ShowStatus(2, StatusText(25), true);
                return 15;
            }
            return 0;
        }
        Text fileName, sourceFolder;
        if (int result = CompressForSending(settings_.sendFolder + u"\\" + name, fileName, sourceFolder)) {
            return result;
        }
        if (!SendFileBlocks("03", FunctionLetterOfOutgoing(name), name + u".LZM", TempSendFolder(),
                            settings_.tries, Text(), 0, Text())) {
            ShowStatus(2, StatusText(27) + name, true);
            return 17;
        }
        // A confirmed file that stays would be found and sent again for ever.
        if (!DeleteDeviceFile(settings_.sendFolder + u"\\" + name)) {
            ShowStatus(2, StatusText(27) + name + u"\r\n" + LastErrorText(false), true);
            return 17;
        }
        ShowStatus(2, Text(), false);
    }
}

// Reads answers until the server's "07". Each "03" header holds the function letter at position 0,
// a ten-character size at positions 1 to 10 and the name from position 11. For example,
// "A0000001234NAME.LZM" gives letter A, size 1234 and name NAME.LZM, shown without its last four
// characters as NAME. Returns 0, or 18 on a missing or unexpected answer.
int SyncServerLink::ReceiveFiles() {
    ShowStatus(1, StatusText(45), false);
    ShowStatus(2, StatusText(46), false);
    auto noAnswer = [this] {
        ShowStatus(2, Text(), false);
        ShowStatus(1, StatusText(29), true);
        return 18;
    };
    auto badAnswer = [this] {
        ShowStatus(2, Text(), false);
        ShowStatus(1, StatusText(31), true);
        return 18;
    };
    if (!channel_.ReadAnswer()) return noAnswer();
    for (;;) {
        ResetIdleTimer();
        ShowStatus(1, StatusText(28), false);
        ShowStatus(2, Text(), false);
        if (channel_.AnswerIs(u"07")) {
            ShowStatus(1, StatusText(30), false);
            return 0;
        }
        if (!channel_.AnswerIs(u"03")) return badAnswer();
        Text header = channel_.AnswerUtf8Text();
        Text fileName = header.Mid(11);
        ShowStatus(2, fileName.Left(fileName.GetLength() - 4), false);
        int received = ReceiveFileBlocks(header.Left(1), fileName, TextToInt(header.Mid(1, 10)),
                                         settings_.receiveFolder + u"\\Temp");
        // -1 (broken off) ends the session; 1 (refused) and 0 (taken) read on.
        if (received < 0) return badAnswer();
        if (received == 0) ShowStatus(2, Text(), false);
        if (!channel_.ReadAnswer()) return noAnswer();
        // After a refused file only another "03" header is accepted; "07" ends the loop only after
        // a file that was taken.
        if (received == 1 && !channel_.AnswerIs(u"03")) return badAnswer();
    }
}

// The "06" reply is "NOTOK", the field separator and the reason. The 1 it returns is the refused
// result that ReceiveFiles expects.
int SyncServerLink::ReplyFileRefused(const Text& reason) {
    Text reply = u"NOTOK";
    reply += static_cast<char16_t>(kFieldSeparator);
    reply += reason;
    channel_.SendServerRequest("06", reply, 1);
    ShowProgress(false);
    return 1;
}

// Returns 0 when the file is taken and confirmed "OK", and 1 when it is refused with "NOTOK". It
// returns -1 when the transfer breaks off: the target cannot be opened, a write fails, a read
// fails, or the server sends "97".
int SyncServerLink::ReceiveFileBlocks(const Text& functionLetter, const Text& fileName, int announcedSize,
                                      const Text& targetFolder) {
    MakeFolder(targetFolder);
    // A name that would leave the folder is not written anywhere: its blocks
    // are read and dropped and the file is refused, so the session goes on.
    const bool nameAccepted = !ReceivedFileName(fileName).IsEmpty() && fileName.GetLength() > 4 &&
                              IsPlaceableReceivedName(fileName.Left(fileName.GetLength() - 4));
    const Text compressedPath = targetFolder + u"\\" + fileName;
    std::FILE* file = nullptr;
    if (nameAccepted) {
        file = OpenDeviceFile(compressedPath, "wb");
        if (!file) {
            SendErrorNotice(u"Error opening target file for writing! " + compressedPath);
            return -1;
        }
    }
    // A transfer that breaks off leaves no half file behind.
    auto brokenOff = [&] {
        if (file) {
            std::fclose(file);
            DeleteDeviceFile(compressedPath);
        }
        ShowProgress(false);
        return -1;
    };
    ShowProgress(true);
    ResetIdleTimer();
    int blocks = 0;
    long long bytes = 0;
    // Past the bound the rest of the file is read and dropped, and the file
    // is refused at its end.
    bool tooLarge = false;
    // Frames other than "04", "05" and "97" are skipped, but they still move the progress and
    // reset the idle timer.
    for (;;) {
        if (!channel_.ReadAnswer()) return brokenOff();
        if (channel_.AnswerIs(u"05")) break;
        if (channel_.AnswerIs(u"97")) return brokenOff();
        if (channel_.AnswerIs(u"04")) {
            std::string_view payload = channel_.AnswerPayload();
            ++blocks;
            bytes += static_cast<long long>(payload.size());
            // The bound applies to the running byte total. Once it is passed, the partial file is
            // closed and deleted, and later payloads are not written because file is null.
            if (file && static_cast<std::uint64_t>(bytes) > settings_.receivedFileLimit) {
                tooLarge = true;
                std::fclose(file);
                file = nullptr;
                DeleteDeviceFile(compressedPath);
            }
            if (file && std::fwrite(payload.data(), 1, payload.size(), file) != payload.size()) {
                SendErrorNotice(u"Error writing to target file! " + compressedPath);
                return brokenOff();
            }
        }
        PlaceProgress(bytes, announcedSize);
        ResetIdleTimer();
    }
    // A failed close refuses the file rather than breaking off, so the session goes on.
    if (file && std::fclose(file) != 0) {
        file = nullptr;
        return ReplyFileRefused(u"Error writing to target file! " + compressedPath);
    }
    file = nullptr;
    // The "05" payload is the block count as text. It is checked first, then the name, then the
    // size bound, and the first failure gives the refusal reason.
    int expected = TextToInt(Text::FromLatin1(channel_.AnswerPayload()));
    if (expected != blocks) return ReplyFileRefused(u"Did not receive correct number of data packets!");
    if (!nameAccepted) return ReplyFileRefused(u"Invalid file name! " + fileName);
    if (tooLarge) return ReplyFileRefused(u"File too large! " + fileName);

    const Text plainName = fileName.Left(fileName.GetLength() - 4);
    StartKeepAlive();
    Text error = DecompressFile(compressedPath, targetFolder + u"\\" + plainName);
    if (!error.IsEmpty()) {
        StopKeepAlive();
        return ReplyFileRefused(u"Error uncompressing file!");
    }
    DeleteDeviceFile(compressedPath);
    StopKeepAlive();

    const Text functionPath = targetFolder + u"\\" + plainName + u".FUN";
    std::FILE* function = OpenDeviceFile(functionPath, "wb");
    if (!function) return ReplyFileRefused(u"Error opening function file! " + functionPath);
    // Only the first character of the letter is written, as one byte. An empty letter leaves
    // written false and refuses the file.
    std::string letter = functionLetter.Left(1).ToTruncatedBytes();
    bool written = letter.size() == 1 && std::fwrite(letter.data(), 1, 1, function) == 1;
    if (std::fclose(function) != 0 || !written) {
        return ReplyFileRefused(u"Error writing to function file! " + functionPath);
    }
    // "OK" goes out only once both the unpacked file and its ".FUN" file exist in the target
    // folder.
    SendRequest("06", u"OK");
    ShowProgress(false);
    return 0;
}

}  // namespace wc::link
