#pragma once

#include <gmp.h>

#include <cassert>
#include <cstddef>
#include <cstdint>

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
