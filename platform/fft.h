// Inverse two-dimensional Fourier transform of real data from its half
// spectrum, in double precision, over FFTW3. The sea's wave surface runs
// three of these each frame on buffers of one layout.
//
// Layout of an N x N transform, in place: N rows of N + 2 doubles. Before the
// transform the complex coefficient (row r, column c), c = 0..N/2, is held in
// doubles 2c and 2c + 1 of row r; after it real sample (r, c), c = 0..N-1, is
// double c of row r. The transform uses the positive exponent and is not
// scaled (a single coefficient of 1 gives samples of magnitude 1).
#pragma once

#include <cstddef>

/// A buffer of `count` doubles aligned as the transform needs, zeroed; null
/// when memory runs out. Give it back with fft_free.
[[nodiscard]] double* fft_alloc(size_t count);
/// Frees a buffer of fft_alloc; null is ignored.
void fft_free(double* buffer);

/// One plan of an N x N complex-to-real transform in place. Plans are made
/// and run on the main thread only.
class RealInverseFft2d {
public:
    RealInverseFft2d() = default;
    ~RealInverseFft2d();
    RealInverseFft2d(const RealInverseFft2d&) = delete;
    RealInverseFft2d& operator=(const RealInverseFft2d&) = delete;

    /// Makes the plan for n x n points (n even, 2..1024) on `buffer` (from
    /// fft_alloc, n x (n + 2) doubles) with estimated planning, which leaves
    /// the buffer's contents alone. Replaces an earlier plan. False (no plan)
    /// for a bad size or buffer.
    [[nodiscard]] bool fft_plan(int n, double* buffer);
    /// Runs the plan in place on `buffer`, any fft_alloc buffer of the planned
    /// size. Nothing without a plan or buffer.
    void fft_execute(double* buffer) const;
    /// Drops the plan; harmless twice.
    void fft_release();
    /// Whether a plan is held.
    [[nodiscard]] bool fft_planned() const { return plan_ != nullptr; }
    /// The planned side, 0 without a plan.
    [[nodiscard]] int fft_size() const { return n_; }

private:
    void* plan_ = nullptr;
    int n_ = 0;
};
