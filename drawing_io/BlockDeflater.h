#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Deflates a text made block by block into ONE zlib stream, on several threads: each block is
// compressed on its own, primed with the last 32 KiB of the block before it as its dictionary
// and ended on a byte boundary (a sync flush; the last block finishes the stream), and the
// blocks' checksums are combined into the stream's one Adler-32. Plain inflate reads the
// result as any zlib stream; the compression is that of the default level within a few bytes
// a block.
//
// The blocks' texts are made on the worker threads too, so the caller's block maker must be
// safe to call for different blocks at once. The stream goes out in order on the calling
// thread; only a bounded number of blocks is held at any time.
class BlockDeflater {
public:
    // Makes the text of block `index` into `text` (empty when called). False stops the
    // deflate, with `error` saying why.
    using MakeBlock = std::function<bool(size_t index, std::string& text, std::string& error)>;
    // Takes the next bytes of the stream; false stops the deflate (the output's own error is
    // the caller's to keep).
    using Output = std::function<bool(std::string_view bytes)>;

    // The threads a deflate uses: the cores this process may run on, at most eight.
    static unsigned DefaultThreads();

    // Deflates `blocks` blocks (none gives the stream of an empty text). False when a block
    // could not be made (`error` is the first such block's), the compressor failed (`error`
    // says so) or the output refused (`error` empty).
    static bool Run(size_t blocks, const MakeBlock& make, const Output& output, std::string& error,
                    unsigned threads = DefaultThreads());
};
