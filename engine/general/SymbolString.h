#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

// A word's letter indices or a constant's digits, most significant first. Up
// to kInline of them are held in place, more on the heap: a huge system holds
// hundreds of thousands of short words, and a vector would give each a block
// of its own (24 bytes and 32 on the heap, where this takes 16).
class SymbolString {
public:
    static constexpr std::size_t kInline = 12;

    SymbolString() = default;
    SymbolString(const SymbolString& other);
    SymbolString(SymbolString&& other) noexcept;
    SymbolString& operator=(const SymbolString& other);
    SymbolString& operator=(SymbolString&& other) noexcept;
    ~SymbolString();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* data() const { return OnHeap() ? heap_ : inline_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::reverse_iterator<const std::uint8_t*> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<const std::uint8_t*> rend() const { return std::reverse_iterator(begin()); }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }
    std::uint8_t front() const { return data()[0]; }
    std::uint8_t back() const { return data()[size_ - 1]; }
    operator std::span<const std::uint8_t>() const { return {data(), size_}; }

    void push_back(std::uint8_t symbol);
    bool operator==(const SymbolString& other) const;

private:
    bool OnHeap() const { return size_ > kInline; }
    // The heap block's size for `size` symbols: powers of two, so that
    // appending one at a time stays linear.
    static std::size_t Capacity(std::size_t size);

    union {
        std::uint8_t inline_[kInline] = {};
        std::uint8_t* heap_;
    };
    std::uint32_t size_ = 0;
};
