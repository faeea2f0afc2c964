#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kx520::openrgb {

// The OpenRGB SDK protocol's byte order (little-endian) and its strings (a
// 16-bit length counting the terminating zero, then the bytes and the zero).
class SdkWriter {
public:
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    // Longer than 65534 bytes is cut: the length field could not say more.
    void String(const std::string& text);
    void Bytes(std::span<const uint8_t> bytes);
    // Writes `value` over the four bytes at `offset` (a size known at the end).
    void PatchU32(size_t offset, uint32_t value);
    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads what another program sent: every read is checked against what is
// left, and a failed read leaves the reader failed (every later read fails).
class SdkReader {
public:
    explicit SdkReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<uint16_t> U16();
    std::optional<uint32_t> U32();
    std::optional<int32_t> I32();
    // A string as the protocol writes it; nothing when its length runs past
    // the data or it lacks its terminating zero.
    std::optional<std::string> String();
    bool Skip(size_t count);
    size_t Left() const { return m_failed ? 0 : m_bytes.size() - m_at; }
    bool Failed() const { return m_failed; }

private:
    bool Need(size_t count);

    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_failed = false;
};

}  // namespace kx520::openrgb
