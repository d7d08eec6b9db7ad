// LZMA compression of whole files in the LZMA-alone layout (".LZM" files):
// 5 property bytes, the uncompressed size as 8 bytes little-endian, then the
// LZMA stream. The server link compresses what it sends and decompresses
// what it receives with these.
//
// Both report a text: "" on success, otherwise the error report. The target
// is written under a temporary name and replaces an existing one only once
// it is complete, so a failure leaves the old target as it was.
//
// A file from outside cannot make the decompression take what it likes: the
// decoder's memory (mostly the dictionary the header declares) and the
// output are bounded, and a file past either bound fails, saying which
// limit it needs more than, before, or as soon as, it passes it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/text.h"

namespace wc {

struct DecompressionLimits {
    std::uint64_t memoryBytes = std::uint64_t{256} << 20;
    // Checked against the size the header declares before anything is
    // written, and against what is written when the size is unknown.
    std::uint64_t outputBytes = std::uint64_t{1} << 30;
};

// Paths are device paths.
Text CompressFile(const Text& sourcePath, const Text& targetPath);
Text DecompressFile(const Text& sourcePath, const Text& targetPath,
                    const DecompressionLimits& limits = {});

// The compression of a file while a writer appends to it: a thread of its
// own compresses the bytes as they reach the file, so that writing and
// compressing run side by side instead of one after the other. The writer
// calls Appended after each flushed write and Finish once it is done; the
// thread then compresses what is left, and the result waits in the work
// folder (a folder of its own, never one whose files are sent) for Place.
//
// Place puts it where CompressFile of the file would put its result, and
// only while the file still holds exactly the bytes that were compressed
// (its length and their CRC-64 are checked): the result is then the very
// file CompressFile would have written. Anything else (the file changed,
// the compression failed, it was never finished) places nothing, and the
// caller compresses the file as it stands. A compression that is dropped
// or never placed leaves nothing behind; the destructor stops the thread.
class GrowingFileCompression {
public:
    GrowingFileCompression(const Text& sourcePath, const Text& workFolder);
    ~GrowingFileCompression();
    GrowingFileCompression(const GrowingFileCompression&) = delete;
    GrowingFileCompression& operator=(const GrowingFileCompression&) = delete;

    void Appended();
    // Waits for the compression of the rest; true when a result waits.
    bool Finish();
    // True when the result was for sourcePath and is now targetPath; a
    // result for another file stays for its own call.
    bool Place(const Text& sourcePath, const Text& targetPath);

private:
    struct Follower;
    void Drop();

    std::unique_ptr<Follower> follower_;
};

}  // namespace wc
