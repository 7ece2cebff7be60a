#pragma once

#include <gmp.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// An integer owned by GMP, freed with its owner.
class BigInteger {
public:
    BigInteger() { mpz_init(value_); }
    ~BigInteger() { mpz_clear(value_); }
    BigInteger(const BigInteger& other) { mpz_init_set(value_, other.value_); }
    BigInteger& operator=(const BigInteger& other) {
        mpz_set(value_, other.value_);
        return *this;
    }
    // A move leaves the source 0 (its own fresh integer), allocating nothing.
    BigInteger(BigInteger&& other) noexcept {
        mpz_init(value_);
        mpz_swap(value_, other.value_);
    }
    BigInteger& operator=(BigInteger&& other) noexcept {
        mpz_swap(value_, other.value_);
        return *this;
    }
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }

    // The value in 128 bits; it must be of magnitude below 2^127.
    __int128 ToInt128() const {
        assert(mpz_sizeinbase(value_, 2) <= 127);
        std::uint64_t limbs[2] = {0, 0};
        std::size_t count = 0;
        mpz_export(limbs, &count, -1, sizeof limbs[0], 0, 0, value_);
        const auto magnitude = static_cast<__int128>(static_cast<unsigned __int128>(limbs[1]) << 64 | limbs[0]);
        return mpz_sgn(value_) < 0 ? -magnitude : magnitude;
    }

private:
    mpz_t value_;
};

// Sets out to the number whose digits (most significant first, each below
// base) are given, in time near linear in their count: digit by digit,
// a long number costs time quadratic in its length. `text` is scratch space.
template <class DigitOf>
void SetFromDigits(mpz_ptr out, std::size_t count, DigitOf digitOf, int base, std::string& text) {
    // Below this many digits, one multiply-add a digit is faster than the
    // conversion to text and back. Not measured.
    constexpr std::size_t kDigitByDigit = 64;
    if (count <= kDigitByDigit) {
        mpz_set_ui(out, 0);
        for (std::size_t i = 0; i < count; ++i) {
            mpz_mul_ui(out, out, static_cast<unsigned long>(base));
            mpz_add_ui(out, out, digitOf(i));
        }
        return;
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    text.resize(count);
    for (std::size_t i = 0; i < count; ++i) text[i] = kDigits[digitOf(i)];
    [[maybe_unused]] const int read = mpz_set_str(out, text.c_str(), base);
    assert(read == 0);
}
