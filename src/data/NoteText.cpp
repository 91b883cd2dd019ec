#include "data/NoteText.h"

#include <QMutex>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype blockSize = qsizetype(4) << 20;
// Blocks kept for the next read, at most: a library's texts of about a quarter of a gigabyte.
constexpr size_t keptBlocks = 64;

// The blocks of texts nobody holds any more. The next read fills them again instead of mapping
// new memory, which costs a page fault for every four kilobytes it writes; meanwhile the
// kernel may take their pages back whenever it needs memory (they then read as zeros).
struct FreeBlocks {
    QMutex mutex;
    std::vector<char *> blocks;
};

FreeBlocks &freeBlocks() {
    static FreeBlocks *const free = new FreeBlocks;
    return *free;
}

void releaseBlock(char *block) {
    ::madvise(block, size_t(blockSize), MADV_FREE);
    FreeBlocks &free = freeBlocks();
    const QMutexLocker locker(&free.mutex);
    if (free.blocks.size() < keptBlocks)
        free.blocks.push_back(block);
    else
        ::munmap(block, size_t(blockSize));
}

// A block of blockSize bytes, shared by the texts copied into it.
std::shared_ptr<char[]> standardBlock() {
    char *block = nullptr;
    {
        FreeBlocks &free = freeBlocks();
        const QMutexLocker locker(&free.mutex);
        if (!free.blocks.empty()) {
            block = free.blocks.back();
            free.blocks.pop_back();
        }
    }
    if (!block) {
        void *mapped = ::mmap(nullptr, size_t(blockSize), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return std::shared_ptr<char[]>(new char[size_t(blockSize)]);
        block = static_cast<char *>(mapped);
    }
    return std::shared_ptr<char[]>(block, releaseBlock);
}

} // namespace

NoteText NoteText::fromUtf8(QByteArray utf8) {
    auto owner = std::make_shared<const QByteArray>(std::move(utf8));
    const QByteArrayView bytes(*owner);
    return {std::move(owner), bytes};
}

NoteText &NoteText::operator+=(const QString &more) {
    *this = fromUtf8((toString() + more).toUtf8());
    return *this;
}

bool operator==(const NoteText &a, const NoteText &b) {
    return a.m_bytes == b.m_bytes || a.toString() == b.toString();
}

NoteText NoteTextBlocks::copy(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    if (bytes.size() > m_size - m_used) {
        m_size = std::max(blockSize, bytes.size());
        m_block = m_size == blockSize ? standardBlock()
                                      : std::shared_ptr<char[]>(new char[size_t(m_size)]);
        m_used = 0;
    }
    char *at = m_block.get() + m_used;
    std::memcpy(at, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
    return {std::shared_ptr<const void>(m_block, at), QByteArrayView(at, bytes.size())};
}
