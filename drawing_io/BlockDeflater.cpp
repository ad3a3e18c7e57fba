#include "drawing_io/BlockDeflater.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

// The window a back reference can reach: a block sees this much of the text before it.
constexpr size_t DictionaryBytes = 32 * 1024;
constexpr unsigned MostThreads = 8;
// Blocks made ahead of the one being written, for each thread.
constexpr size_t BlocksAheadPerThread = 2;
const char* const NoMemory = "there is not enough memory to write the drawing";
const char* const CompressorFailed = "the compressor failed";

// One raw deflate stream (no header, no checksum) reset for every block it compresses.
class RawDeflate {
public:
    RawDeflate() = default;
    ~RawDeflate() {
        if (started_)
            deflateEnd(&stream_);
    }
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;

    // Compresses `text` after `dictionary` (the text before it) into `out`; `last` finishes
    // the stream, any other block ends on a byte boundary so that the next one can follow it.
    bool Compress(std::string_view dictionary, std::string_view text, bool last, std::string& out) {
        if (!started_) {
            // The default level with a 15-bit window and memory level 8, as the header says.
            if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8,
                             Z_DEFAULT_STRATEGY) != Z_OK)
                return false;
            started_ = true;
        } else if (deflateReset(&stream_) != Z_OK) {
            return false;
        }
        if (!dictionary.empty() &&
            deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK)
            return false;
        // Room for the worst case and the flush's marker; grown should the bound fall short.
        out.resize(deflateBound(&stream_, static_cast<uLong>(text.size())) + 64);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        size_t produced = 0;
        size_t left = text.size();
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            // zlib counts in 32 bits: a block of more than 4 GiB goes in pieces.
            const uInt piece = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
            stream_.avail_in = piece;
            const bool lastPiece = piece == left;
            int status = Z_OK;
            do {
                if (out.size() - produced < 64)
                    out.resize(out.size() * 2);
                stream_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
                stream_.avail_out =
                    static_cast<uInt>(std::min<size_t>(out.size() - produced, 1u << 30));
                const uInt room = stream_.avail_out;
                status = deflate(&stream_, lastPiece ? flush : Z_NO_FLUSH);
                if (status == Z_STREAM_ERROR)
                    return false;
                produced += room - stream_.avail_out;
            } while (stream_.avail_in > 0 || stream_.avail_out == 0 ||
                     (lastPiece && last && status != Z_STREAM_END));
            left -= piece;
            if (lastPiece)
                break;
        }
        out.resize(produced);
        return true;
    }

private:
    z_stream stream_{};
    bool started_ = false;
};

std::string_view Tail(const std::string& text) {
    const size_t size = std::min(text.size(), DictionaryBytes);
    return std::string_view(text).substr(text.size() - size);
}

uLong Checksum(const std::string& text) {
    uLong sum = adler32(0, nullptr, 0);
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t piece = std::min<size_t>(rest.size(), 1u << 30);
        sum = adler32(sum, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(piece));
        rest.remove_prefix(piece);
    }
    return sum;
}

// The zlib header of the default level with a 15-bit window.
constexpr char Header[2] = {'\x78', '\x9C'};

std::string Trailer(uLong sum) {
    std::string trailer(4, '\0');
    for (int i = 0; i < 4; ++i)
        trailer[static_cast<size_t>(i)] = static_cast<char>((sum >> (24 - 8 * i)) & 0xFF);
    return trailer;
}

// Runs a step of a worker: a want of memory fails it like any other failure, since nothing may
// leave a thread by an exception.
template <class Step> bool Guarded(Step step, std::string& error) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        error = NoMemory;
        return false;
    }
}

struct Block {
    enum class State { Waiting, Made, Compressed, Failed };
    State state = State::Waiting;
    std::string text;
    std::string compressed;
    uLong checksum = 0;
    std::string error;
};

// The blocks shared by the workers and the writer.
class Pipeline {
public:
    Pipeline(size_t blocks, const BlockDeflater::MakeBlock& make, size_t ahead)
        : blocks_(blocks), make_(make), ahead_(ahead) {}

    void Work() {
        RawDeflate deflater;
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopping_ || next_ >= blocks_.size() || next_ < written_ + ahead_;
                });
                if (stopping_ || next_ >= blocks_.size())
                    return;
                index = next_++;
            }
            Block& block = blocks_[index];
            std::string error;
            if (!Guarded([&] { return make_(index, block.text, error); }, error)) {
                Fail(block, error);
                return;
            }
            {
                std::unique_lock lock(mutex_);
                block.state = Block::State::Made;
                changed_.notify_all();
                // The block before lends its tail; it is kept until this block is written.
                if (index > 0)
                    changed_.wait(lock, [&] {
                        return stopping_ || blocks_[index - 1].state != Block::State::Waiting;
                    });
                if (stopping_)
                    return;
            }
            const std::string_view dictionary =
                index > 0 ? Tail(blocks_[index - 1].text) : std::string_view();
            const bool compressed = Guarded(
                [&] {
                    if (!deflater.Compress(dictionary, block.text, index + 1 == blocks_.size(),
                                           block.compressed)) {
                        error = CompressorFailed;
                        return false;
                    }
                    block.checksum = Checksum(block.text);
                    return true;
                },
                error);
            if (!compressed) {
                Fail(block, error);
                return;
            }
            std::lock_guard lock(mutex_);
            block.state = Block::State::Compressed;
            changed_.notify_all();
        }
    }

    // Waits for block `index` to be compressed (true) or to fail (false).
    bool WaitFor(size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            const Block::State state = blocks_[index].state;
            return state == Block::State::Compressed || state == Block::State::Failed;
        });
        return blocks_[index].state == Block::State::Compressed;
    }

    Block& At(size_t index) { return blocks_[index]; }

    // Block `index` is out: the text it borrowed its dictionary from is no longer needed.
    void Written(size_t index) {
        std::lock_guard lock(mutex_);
        if (index > 0)
            std::string().swap(blocks_[index - 1].text);
        std::string().swap(blocks_[index].compressed);
        written_ = index + 1;
        changed_.notify_all();
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }

private:
    void Fail(Block& block, const std::string& error) {
        std::lock_guard lock(mutex_);
        block.error = error;
        block.state = Block::State::Failed;
        changed_.notify_all();
    }

    std::vector<Block> blocks_;
    const BlockDeflater::MakeBlock& make_;
    const size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;
    size_t written_ = 0;
    bool stopping_ = false;
};

// Joins the workers however the writer leaves.
class Workers {
public:
    explicit Workers(Pipeline& pipeline) : pipeline_(pipeline) {}
    ~Workers() {
        pipeline_.Stop();
        for (std::thread& thread : threads_)
            thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    void Start(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { pipeline_.Work(); });
    }

private:
    Pipeline& pipeline_;
    std::vector<std::thread> threads_;
};

} // namespace

unsigned BlockDeflater::DefaultThreads() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int count = 0;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        count = CPU_COUNT(&cores);
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp<unsigned>(static_cast<unsigned>(count), 1, MostThreads);
}

bool BlockDeflater::Run(size_t blocks, const MakeBlock& make, const Output& output,
                        std::string& error, unsigned threads) {
    error.clear();
    if (!output(std::string_view(Header, sizeof Header)))
        return false;
    if (blocks == 0) {
        // The stream of an empty text: one empty final block.
        RawDeflate deflater;
        std::string empty;
        if (!deflater.Compress({}, {}, true, empty)) {
            error = CompressorFailed;
            return false;
        }
        return output(empty) && output(Trailer(adler32(0, nullptr, 0)));
    }
    threads = std::clamp<unsigned>(threads, 1, MostThreads);
    Pipeline pipeline(blocks, make, std::max<size_t>(2, BlocksAheadPerThread * threads));
    Workers workers(pipeline);
    workers.Start(static_cast<unsigned>(std::min<size_t>(threads, blocks)));
    uLong sum = adler32(0, nullptr, 0);
    for (size_t index = 0; index < blocks; ++index) {
        if (!pipeline.WaitFor(index)) {
            // The first block that failed, in the order of the text.
            pipeline.Stop();
            error = pipeline.At(index).error;
            return false;
        }
        Block& block = pipeline.At(index);
        if (!output(block.compressed))
            return false;
        sum = adler32_combine(sum, block.checksum, static_cast<z_off_t>(block.text.size()));
        pipeline.Written(index);
    }
    return output(Trailer(sum));
}
