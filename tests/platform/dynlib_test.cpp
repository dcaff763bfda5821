/*
 * Checks that a Windows-style plug-in path, with backslashes, capitals and .dll, opens the
 * lower-case .so copied into a temporary folder, and that unknown paths and symbols give null.
 */
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <filesystem>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(DynLib, DllNameOpensTheSharedObjectFromTheContentFolder) {
    // Any real shared object serves as a plug-in: copy the maths library.
    Dl_info info{};
    // dladdr reports which library contains an address; the volatile pointer is read at run time
    // to supply one inside the maths library.
    double (*volatile cosine)(double) = &::cos;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    const TempFolder folder("quorlan_dynlib_");
    fs::create_directories(folder.path() / "instruments" / "gauge");
    fs::copy_file(info.dli_fname, folder.path() / "instruments" / "gauge" / "instrument.so");

    DynLibHandle lib = open_library("Instruments\\Gauge\\Instrument.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(library_symbol(lib, "cos"), nullptr);
    EXPECT_EQ(library_symbol(lib, "no_such_export"), nullptr);
    close_library(lib);

    EXPECT_EQ(open_library("instruments\\missing\\instrument.dll"), nullptr);
    EXPECT_EQ(open_library("libm.so.6"), nullptr);  // never the system search path
    close_library(nullptr);
}

}  // namespace
