// Programs by number on the null device: the registry's rules, the source
// check the null device compiles with, the fixed-function fallback with its
// one log line, and constant registers that reach the backend once per change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_log.h"
#include "platform/render_device.h"
#include "platform/render_programs.h"

namespace {

// Numbers of this test program only: the registry belongs to the process.
constexpr uint32_t kVertex = 41001, kPixel = 41002, kBroken = 41003, kLate = 41004, kMissing = 41005;

// Defines only vertex_main, so it also serves below as the source that lacks a pixel entry point.
const char* kVertexSource = "void vertex_main() { o_position = m4x4(vec4(a_position.xyz, 1.0), 0); }\n";
const char* kPixelSource = "vec4 pixel_main() { return pc[0] * v_diffuse; }\n";

// The log sink is a plain function with no state of its own, so captured lines live in this
// function-local static. It outlasts each test, which is why tests clear it before counting.
std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}
void keep_line(const char* line) { lines().push_back(line); }
// Counts lines that contain the text, not occurrences: each comparison adds 0 or 1, so a line
// naming a number twice still counts once.
size_t lines_naming(const std::string& text) {
    size_t n = 0;
    for (const std::string& l : lines()) n += l.find(text) != std::string::npos;
    return n;
}

// Installs the capturing sink, registers the two good programs and prepares a device with one
// triangle bound, so a test only has to set shaders or constants and call draw().
struct ProgramDevice : ::testing::Test {
    void SetUp() override {
        lines().clear();
        set_platform_log_sink(keep_line);
        // SetUp runs again for each test while the registry keeps its entries. Repeating the
        // registration succeeds because number, kind and source are unchanged.
        ASSERT_TRUE(render_register_program({kVertex, ProgramKind::vertex, kVertexSource}));
        ASSERT_TRUE(render_register_program({kPixel, ProgramKind::pixel, kPixelSource}));
        PresentParameters p;
        p.back_buffer_width = p.back_buffer_height = 16;
        dev = adapter.create_device(nullptr, p);
        ASSERT_TRUE(dev);
        // Three vertices of 12 bytes (three floats each) make 36 bytes, exactly what draw() reads
        // with the stride of 12 set below.
        ASSERT_TRUE(dev->create_vertex_buffer(3 * 12, 0, fvf_xyz, pool_managed, vb));
        ASSERT_TRUE(dev->set_fvf(fvf_xyz));
        ASSERT_TRUE(dev->set_stream_source(0, vb, 0, 12));
    }
    void TearDown() override { set_platform_log_sink(nullptr); }
    bool draw() { return dev->draw_primitive(prim_triangle_list, 0, 1); }

    // Declared before dev, so the device is destroyed before the adapter that created it.
    RenderAdapter adapter{RenderBackendKind::null};
    std::unique_ptr<RenderDevice> dev;
    VertexBufferHandle vb;
};

TEST(RenderPrograms, RegistryTakesEachNumberOnce) {
    lines().clear();
    set_platform_log_sink(keep_line);
    // One character over the limit. It must outlive the table, which keeps only its c_str()
    // pointer.
    const std::string huge(render_max_program_source + 1, ' ');
    // Row order matters: the first row claims 41101, and the next three are judged against that
    // entry. The rows for 41102 are all refused, so that number must still be unregistered at the
    // end.
    struct Case {
        const char* what;
        RenderProgramSource p;
        bool ok;
    } cases[] = {
        {"a new number", {41101, ProgramKind::vertex, kVertexSource}, true},
        {"the same again", {41101, ProgramKind::vertex, kVertexSource}, true},
        {"another source under it", {41101, ProgramKind::vertex, kPixelSource}, false},
        {"another kind under it", {41101, ProgramKind::pixel, kVertexSource}, false},
        {"number 0 is the fixed function", {0, ProgramKind::vertex, kVertexSource}, false},
        {"number past the range", {render_max_program_number + 1, ProgramKind::vertex, kVertexSource}, false},
        {"no source", {41102, ProgramKind::pixel, nullptr}, false},
        {"empty source", {41102, ProgramKind::pixel, ""}, false},
        {"oversized source", {41102, ProgramKind::pixel, huge.c_str()}, false},
    };
    // Counts the rows expected to fail, seven of the nine, so the number of log lines can be
    // compared with it.
    size_t refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(render_register_program(c.p), c.ok) << c.what;
        refused += !c.ok;
    }
    EXPECT_EQ(lines().size(), refused);  // one line for each refusal
    EXPECT_TRUE(render_program_registered(41101));
    EXPECT_FALSE(render_program_registered(41102));
    set_platform_log_sink(nullptr);
}

// Runs the source check directly, without a device or the registry. The register rows sit on the
// edges: vc[255] passes and vc[256] fails. Only a plain number is judged as an index, so pc[2 *
// 20] passes although it comes to 40, while pc[ 32 ] fails despite its spaces.
TEST(RenderPrograms, NullCheckFindsWhatWouldNotCompile) {
    struct Case {
        const char* what;
        ProgramKind kind;
        const char* source;
        bool ok;
    } cases[] = {
        {"vertex program", ProgramKind::vertex, kVertexSource, true},
        {"pixel program", ProgramKind::pixel, kPixelSource, true},
        {"vertex entry in a pixel program", ProgramKind::pixel, kVertexSource, false},
        {"unbalanced braces", ProgramKind::pixel, "vec4 pixel_main() { return vec4(1.0);\n", false},
        {"unbalanced brackets", ProgramKind::pixel, "vec4 pixel_main() { return pc[0; }\n", false},
        {"last vertex register", ProgramKind::vertex, "void vertex_main() { o_position = vc[255]; }", true},
        {"vertex register past the block", ProgramKind::vertex, "void vertex_main() { o_position = vc[256]; }", false},
        {"pixel register past the block", ProgramKind::pixel, "vec4 pixel_main() { return pc[ 32 ]; }", false},
        {"computed index is the compiler's to judge", ProgramKind::pixel, "vec4 pixel_main() { return pc[2 * 20]; }", true},
        {"a name ending in pc is not a register", ProgramKind::pixel, "vec4 xpc[64];\nvec4 pixel_main() { return xpc[40]; }", true},
    };
    for (const Case& c : cases) {
        // Starts with readable text because the failure message prints it even for rows where the
        // check succeeds and may have no reason to give.
        char why[128] = "unset";
        EXPECT_EQ(render_program_check(c.kind, c.source, why, sizeof why), c.ok) << c.what << ": " << why;
    }
    char why[128];
    EXPECT_FALSE(render_program_check(ProgramKind::vertex, "void vertex_main() {\n\n o_position = vc[300]; }", why,
                                      sizeof why));
    EXPECT_NE(std::string(why).find("line 3"), std::string::npos) << why;
}

TEST_F(ProgramDevice, ProgramsRunByNumberAndAMissingOneFallsBackWithOneLogLine) {
    EXPECT_TRUE(dev->program_available(kVertex));
    EXPECT_TRUE(dev->program_available(kPixel));
    ASSERT_TRUE(draw());  // the first draw sends the whole state
    // Clears the counters after that first full send, so the next count covers the program switch
    // alone. Setting both a vertex and a pixel program before one draw counts as a single change.
    dev->reset_stats();
    dev->set_vertex_shader(kVertex);
    dev->set_pixel_shader(kPixel);
    ASSERT_TRUE(draw());
    EXPECT_EQ(dev->stats().program_changes, 1u);
    ASSERT_TRUE(draw());
    EXPECT_EQ(dev->stats().program_changes, 1u);  // the same programs are not sent again

    // A number without a source: the draw goes on with the fixed function, and the log names it once.
    lines().clear();
    // Five draws use or surround the missing number, with a return to 0 in between. One line in
    // total shows that the report is remembered per number and not repeated when the number is set
    // again.
    dev->set_vertex_shader(kMissing);
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(draw());
    dev->set_vertex_shader(0);
    ASSERT_TRUE(draw());
    dev->set_vertex_shader(kMissing);
    ASSERT_TRUE(draw());
    EXPECT_EQ(lines_naming(std::to_string(kMissing)), 1u);
    EXPECT_EQ(dev->vertex_shader(), kMissing);  // the device still reports what was set
    EXPECT_FALSE(dev->program_available(kMissing));

    // A pixel program set as the vertex program is not run as one.
    lines().clear();
    // The number is registered, but as a pixel program, so the draw must still succeed and the
    // mismatch is logged once over two draws.
    dev->set_vertex_shader(kPixel);
    ASSERT_TRUE(draw());
    ASSERT_TRUE(draw());
    EXPECT_EQ(lines_naming(std::to_string(kPixel)), 1u);
}

TEST_F(ProgramDevice, ABrokenProgramIsNamedWithTheReasonAndAProgramRegisteredLaterBuildsAtFirstUse) {
    // Registration accepts this source because it does not check the code. The index 99 is found
    // out when program_available asks for the program, which writes the log line.
    ASSERT_TRUE(render_register_program({kBroken, ProgramKind::pixel, "vec4 pixel_main() { return pc[99]; }"}));
    EXPECT_FALSE(dev->program_available(kBroken));
    ASSERT_EQ(lines_naming(std::to_string(kBroken)), 1u);
    EXPECT_EQ(lines_naming("pc[99]"), 1u);  // the checker's message on the same line
    // Drawing with the program that already failed must succeed and add no second line.
    dev->set_pixel_shader(kBroken);
    ASSERT_TRUE(draw());
    ASSERT_TRUE(draw());
    EXPECT_EQ(lines_naming(std::to_string(kBroken)), 1u);

    // The device has already drawn by now, so this shows that it looks up new numbers on demand
    // and not just at creation.
    ASSERT_TRUE(render_register_program({kLate, ProgramKind::pixel, kPixelSource}));
    EXPECT_TRUE(dev->program_available(kLate));
}

TEST_F(ProgramDevice, ConstantRegistersReachTheBackendOncePerChangeAndNeverPastTheBlock) {
    dev->set_vertex_shader(kVertex);
    dev->set_pixel_shader(kPixel);
    ASSERT_TRUE(draw());
    // The draw above has sent the initial constants, so the counts below start from zero.
    dev->reset_stats();
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    EXPECT_TRUE(dev->set_pixel_shader_constants(0, red, 1));
    ASSERT_TRUE(draw());
    ASSERT_TRUE(draw());
    EXPECT_EQ(dev->stats().constant_changes, 1u);
    EXPECT_TRUE(dev->set_pixel_shader_constants(0, red, 1));  // the same value: nothing to send
    ASSERT_TRUE(draw());
    EXPECT_EQ(dev->stats().constant_changes, 1u);
    // Red is what the backend last received, so the comparison at draw time finds no difference
    // and the count stays at 1.
    EXPECT_TRUE(dev->set_pixel_shader_constants(0, green, 1));
    EXPECT_TRUE(dev->set_pixel_shader_constants(0, red, 1));  // changed and changed back before the draw
    ASSERT_TRUE(draw());
    EXPECT_EQ(dev->stats().constant_changes, 1u);

    // Registers past the end are dropped with one log line; those in range are kept.
    lines().clear();
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Starts at the last register with two to write: 1, 2, 3, 4 go into it and the second four
    // floats are dropped. The call returns false even though part of it took effect.
    EXPECT_FALSE(dev->set_vertex_shader_constants(render_max_vs_constants - 1, two, 2));
    EXPECT_FALSE(dev->set_pixel_shader_constants(render_max_ps_constants, two, 1));
    // Start plus count wraps to 1 in 32 bits, so a check on the plain sum would let this through.
    EXPECT_FALSE(dev->set_pixel_shader_constants(0xFFFFFFFFu, two, 2));
    EXPECT_FALSE(dev->set_pixel_shader_constants(0, nullptr, 1));
    // Zero registers is a valid request that changes nothing.
    EXPECT_TRUE(dev->set_pixel_shader_constants(3, two, 0));
    EXPECT_EQ(lines().size(), 1u);
    ASSERT_TRUE(draw());
    // Up from 1 by the last vertex register alone; the refused pixel calls gave the backend
    // nothing to receive.
    EXPECT_EQ(dev->stats().constant_changes, 2u);
}

}  // namespace
