#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(DynLib, DllNameOpensTheSharedObjectFromTheContentFolder) {
    // Any real shared object serves as a plug-in: copy the maths library.
    Dl_info info{};
    double (*volatile cosine)(double) = &::cos;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    fs::path dir = fs::temp_directory_path() / ("quorlan_dynlib_" + std::to_string(getpid()));
    fs::create_directories(dir / "instruments" / "gauge");
    fs::copy_file(info.dli_fname, dir / "instruments" / "gauge" / "instrument.so");
    fs::path old = fs::current_path();
    fs::current_path(dir);

    DynLibHandle lib = open_library("Instruments\\Gauge\\Instrument.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(library_symbol(lib, "cos"), nullptr);
    EXPECT_EQ(library_symbol(lib, "no_such_export"), nullptr);
    close_library(lib);

    EXPECT_EQ(open_library("instruments\\missing\\instrument.dll"), nullptr);
    EXPECT_EQ(open_library("libm.so.6"), nullptr);  // never the system search path
    close_library(nullptr);

    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace
