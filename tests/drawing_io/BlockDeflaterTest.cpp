#include "drawing_io/BlockDeflater.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// `text` cut into blocks of `blockBytes` (the last shorter), deflated on `threads` threads.
std::string Deflate(const std::string& text, size_t blockBytes, unsigned threads) {
    const size_t blocks = (text.size() + blockBytes - 1) / blockBytes;
    std::string stream;
    std::string error;
    const bool ok = BlockDeflater::Run(
        blocks,
        [&](size_t index, std::string& out, std::string&) {
            out.assign(text, index * blockBytes, blockBytes);
            return true;
        },
        [&](std::string_view bytes) {
            stream.append(bytes);
            return true;
        },
        error, threads);
    EXPECT_TRUE(ok) << error;
    return stream;
}

// The stream inflated by zlib's one-call reader; "<refused>" when it is no whole zlib stream
// of exactly `size` bytes.
std::string Uncompress(const std::string& stream, size_t size) {
    std::string text(size + 1, '\0');
    uLongf length = static_cast<uLongf>(text.size());
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return "<refused>";
    text.resize(length);
    return text;
}

std::string RandomText(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text(size, ' ');
    for (char& c : text)
        c = static_cast<char>(letter(random));
    return text;
}

std::string Records(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "LINE 500" + std::to_string(100000 + i * 7 % 9973) + ".120000 4500" +
                std::to_string(200000 + i % 3331) + ".500000 1 0 1\n";
    text.resize(size);
    return text;
}

TEST(BlockDeflater, EveryCutOfTheTextIsOneZlibStreamThatPlainZlibReadsBack) {
    constexpr size_t Block = 64 * 1024;
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"an empty text (no block)", ""},
        {"one byte", "x"},
        {"shorter than a block", Records(Block - 1000)},
        {"exactly a block", Records(Block)},
        {"a block and a byte", Records(Block + 1)},
        {"exactly two blocks", Records(2 * Block)},
        {"many blocks", Records(300 * Block + 17)},
        {"many blocks of nothing to repeat", RandomText(20 * Block + 5, 7)},
    };
    for (const Case& c : cases)
        for (const unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            const std::string stream = Deflate(c.text, Block, threads);
            ASSERT_GE(stream.size(), 2u + 4u);
            EXPECT_EQ(stream.substr(0, 2), std::string("\x78\x9C", 2));
            EXPECT_EQ(Uncompress(stream, c.text.size()), c.text);
        }
}

TEST(BlockDeflater, TheStreamIsTheSameWhateverTheNumberOfThreads) {
    const std::string text = Records(5 * 1000 * 1000);
    const std::string one = Deflate(text, 100000, 1);
    for (const unsigned threads : {2u, 5u, 8u})
        EXPECT_EQ(Deflate(text, 100000, threads), one) << threads << " threads";
}

// Each block sees the text before it: a text that repeats itself across blocks compresses as
// well as in one piece, where blocks compressed alone would not compress at all.
TEST(BlockDeflater, EachBlockReachesBackIntoTheBlockBeforeIt) {
    const std::string piece = RandomText(16 * 1024, 11);
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += piece;
    const std::string blocks = Deflate(text, piece.size(), 4);
    EXPECT_EQ(Uncompress(blocks, text.size()), text);
    // Alone, each block would take most of its 16 KiB.
    EXPECT_LT(blocks.size(), 2 * piece.size());
}

TEST(BlockDeflater, AFailedBlockStopsTheStreamWithTheFirstFailuresReason) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::string stream;
        std::string error;
        const bool ok = BlockDeflater::Run(
            40,
            [](size_t index, std::string& out, std::string& why) {
                out = Records(50000);
                if (index == 9 || index == 30) {
                    why = "block " + std::to_string(index);
                    return false;
                }
                return true;
            },
            [&](std::string_view bytes) {
                stream.append(bytes);
                return true;
            },
            error, threads);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, "block 9");
        EXPECT_EQ(Uncompress(stream, 40 * 50000), "<refused>") << "no stream that looks whole";
    }
}

TEST(BlockDeflater, AnOutputThatRefusesStopsTheDeflate) {
    size_t calls = 0;
    std::string error;
    const bool ok = BlockDeflater::Run(
        100,
        [](size_t, std::string& out, std::string&) {
            out = Records(20000);
            return true;
        },
        [&](std::string_view) { return ++calls < 3; }, error, 4);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(calls, 3u);
}

} // namespace
