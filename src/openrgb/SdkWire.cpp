#include "openrgb/SdkWire.h"

#include <algorithm>

namespace kx520::openrgb {

void SdkWriter::U16(uint16_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void SdkWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void SdkWriter::String(const std::string& text) {
    const size_t length = std::min<size_t>(text.size(), 0xFFFE);
    U16(static_cast<uint16_t>(length + 1));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    m_bytes.push_back(0);
}

void SdkWriter::Bytes(std::span<const uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void SdkWriter::PatchU32(size_t offset, uint32_t value) {
    if (offset + 4 > m_bytes.size()) {
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        m_bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

bool SdkReader::Need(size_t count) {
    if (m_failed || count > m_bytes.size() - m_at) {
        m_failed = true;
        return false;
    }
    return true;
}

std::optional<uint16_t> SdkReader::U16() {
    if (!Need(2)) {
        return std::nullopt;
    }
    const auto value = static_cast<uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
    return value;
}

std::optional<uint32_t> SdkReader::U32() {
    if (!Need(4)) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
    }
    m_at += 4;
    return value;
}

std::optional<int32_t> SdkReader::I32() {
    const auto value = U32();
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

std::optional<std::string> SdkReader::String() {
    const auto length = U16();
    if (!length || *length == 0 || !Need(*length)) {
        m_failed = true;
        return std::nullopt;
    }
    if (m_bytes[m_at + *length - 1] != 0) {
        m_failed = true;
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), *length - 1u);
    m_at += *length;
    return text;
}

bool SdkReader::Skip(size_t count) {
    if (!Need(count)) {
        return false;
    }
    m_at += count;
    return true;
}

}  // namespace kx520::openrgb
