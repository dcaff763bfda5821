// The transform over FFTW3: fftw_malloc keeps every buffer aligned alike, so
// the one plan runs on each of them through the new-array execute.
#include "platform/fft.h"

#include <fftw3.h>

#include <cstring>

double* fft_alloc(size_t count) {
    if (count == 0) return nullptr;
    double* p = fftw_alloc_real(count);
    if (p) std::memset(p, 0, count * sizeof(double));
    return p;
}

void fft_free(double* buffer) {
    if (buffer) fftw_free(buffer);
}

RealInverseFft2d::~RealInverseFft2d() { fft_release(); }

bool RealInverseFft2d::fft_plan(int n, double* buffer) {
    fft_release();
    if (!buffer || n < 2 || n > 1024 || n % 2 != 0) return false;
    fftw_plan p = fftw_plan_dft_c2r_2d(n, n, reinterpret_cast<fftw_complex*>(buffer), buffer, FFTW_ESTIMATE);
    if (!p) return false;
    plan_ = p;
    n_ = n;
    return true;
}

void RealInverseFft2d::fft_execute(double* buffer) const {
    if (!plan_ || !buffer) return;
    fftw_execute_dft_c2r(static_cast<fftw_plan>(plan_), reinterpret_cast<fftw_complex*>(buffer), buffer);
}

void RealInverseFft2d::fft_release() {
    if (plan_) fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    plan_ = nullptr;
    n_ = 0;
}
