// The input and output signatures a code blob carries, as the Direct3D layer reads them to
// match input layouts and to link stages.
#include "compile_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using compiler_test::Fixture;
using compiler_test::ProjectShader;
using plat::SignatureElement;
using plat::SystemValue;

// Has no location, because the tables do not fix one; ExpectDistinctLocations checks those
// separately. In a mask x is bit 0 and w is bit 3, so 0x3 is two components and 0x7 is three.
struct Expected {
  const char* semantic;
  uint32_t index;
  uint32_t mask;
  SystemValue system;
};

// One entry point of one file and the full signature expected of it. An element left out of a list
// fails the size check in ExpectSignature, so the lists must be complete, though their order is
// free.
struct SignatureCase {
  const char* name;
  std::string path;
  const char* entry;
  const char* target;
  std::vector<Expected> inputs;
  std::vector<Expected> outputs;
};

void PrintTo(const SignatureCase& c, std::ostream* os) {
  *os << c.name;
}

// HLSL semantics ignore case, so "SV_POSITION" and "SV_Position" match. The sizes are compared
// first because std::equal is given no end for b, and the casts are needed because toupper is
// undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Order within a signature is not part of the contract; each expected element must be there
// once, and nothing else.
void ExpectSignature(const std::vector<SignatureElement>& actual,
                     const std::vector<Expected>& expected, const char* which) {
  // Equal sizes plus a match for each expected element leave no room for an extra one, as long as
  // the expected list has no duplicates. A mismatch here does not stop the function, so the loop
  // can still name the element that is missing.
  EXPECT_EQ(actual.size(), expected.size()) << which;
  for (const Expected& e : expected) {
    // Name and index together are the key: MATRIX0 to MATRIX3 differ in the index alone.
    auto found = std::find_if(actual.begin(), actual.end(), [&](const SignatureElement& a) {
      return SameName(a.semantic, e.semantic) && a.index == e.index;
    });
    // Must be an ASSERT, since the next lines dereference found. It returns from this helper only,
    // so a failure in the inputs does not keep the caller from checking the outputs.
    ASSERT_NE(found, actual.end()) << which << " " << e.semantic << e.index;
    EXPECT_EQ(found->mask, e.mask) << which << " " << e.semantic << e.index;
    EXPECT_EQ(found->system, e.system) << which << " " << e.semantic << e.index;
  }
}

// Located elements need a location each; two sharing one would be bound to one attribute.
void ExpectDistinctLocations(const std::vector<SignatureElement>& elements, const char* which) {
  // Ordinary elements and targets share one set, so a clash between the two kinds counts as well.
  // Other system values, such as SV_Position, are passed over and their location is not looked at.
  std::set<uint32_t> seen;
  for (const SignatureElement& e : elements)
    if (e.system == SystemValue::None || e.system == SystemValue::Target) {
      // insert reports false in second when the location was already taken, so the message names
      // the later of the two elements.
      EXPECT_TRUE(seen.insert(e.location).second) << which << " " << e.semantic << e.index;
    }
}

class Signatures : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signatures, NameEveryElementWithItsIndexMaskAndSystemValue) {
  const SignatureCase& c = GetParam();
  // Each case compiles its stage anew and reads the signatures from the resulting code, not from
  // the HLSL text.
  const plat::ShaderCode code = compiler_test::CompileToCode(c.path, c.entry, c.target);
  ExpectSignature(code.inputs, c.inputs, "input");
  ExpectSignature(code.outputs, c.outputs, "output");
  // Inputs and outputs are checked in separate calls, because an input and an output of the same
  // stage may both sit at location 0.
  ExpectDistinctLocations(code.inputs, "input");
  ExpectDistinctLocations(code.outputs, "output");
}

// Short names for the two system values that fill most of the tables below.
constexpr SystemValue kNone = SystemValue::None;
constexpr SystemValue kPosition = SystemValue::Position;

// TEXCOORD0 of the scene's vertex stage is declared but never read: it stays in the
// signature, as the platform keeps it, so the input layout must still provide it.
INSTANTIATE_TEST_SUITE_P(
    Shaders, Signatures,
    ::testing::Values(SignatureCase{"SceneVertex",
                                    ProjectShader("shader.hlsl"),
                                    "vs_main",
                                    "vs_5_0",
                                    {{"POSITION", 0, 0xF, kNone},
                                     {"TEXCOORD", 0, 0xF, kNone},
                                     {"COLOR", 0, 0xF, kNone},
                                     {"MATRIX", 0, 0xF, kNone},
                                     {"MATRIX", 1, 0xF, kNone},
                                     {"MATRIX", 2, 0xF, kNone},
                                     {"MATRIX", 3, 0xF, kNone}},
                                    {{"SV_Position", 0, 0xF, kPosition},
                                     {"COLOR", 0, 0xF, kNone},
                                     {"TEXCOORD", 1, 0x7, kNone}}},
                      SignatureCase{"SceneGeometry",
                                    ProjectShader("shader.hlsl"),
                                    "gs_main",
                                    "gs_5_0",
                                    {{"SV_Position", 0, 0xF, kPosition},
                                     {"COLOR", 0, 0xF, kNone},
                                     {"TEXCOORD", 1, 0x7, kNone}},
                                    {{"SV_Position", 0, 0xF, kPosition}, {"COLOR", 0, 0xF, kNone}}},
                      SignatureCase{"ScenePixel",
                                    ProjectShader("shader.hlsl"),
                                    "ps_main",
                                    "ps_5_0",
                                    {{"SV_Position", 0, 0xF, kPosition}, {"COLOR", 0, 0xF, kNone}},
                                    {{"SV_Target", 0, 0xF, SystemValue::Target}}},
                      SignatureCase{
                          "SwapVertex",
                          ProjectShader("swap.hlsl"),
                          "vs_main",
                          "vs_5_0",
                          {{"POSITION", 0, 0xF, kNone}, {"TEXCOORD", 0, 0xF, kNone}},
                          {{"SV_Position", 0, 0xF, kPosition}, {"TEXCOORD", 0, 0xF, kNone}}},
                      SignatureCase{"SystemValuesAndMasks",
                                    Fixture("stages.hlsl"),
                                    "vs_main",
                                    "vs_5_0",
                                    {{"POSITION", 0, 0xF, kNone},
                                     {"TEXCOORD", 3, 0x3, kNone},
                                     {"SV_VertexID", 0, 0x1, SystemValue::VertexID},
                                     {"SV_InstanceID", 0, 0x1, SystemValue::InstanceID}},
                                    {{"SV_Position", 0, 0xF, kPosition},
                                     {"TEXCOORD", 3, 0x3, kNone},
                                     {"BLENDINDICES", 0, 0x1, kNone}}},
                      SignatureCase{"SecondTarget",
                                    Fixture("stages.hlsl"),
                                    "ps_main",
                                    "ps_5_0",
                                    {{"SV_Position", 0, 0xF, kPosition},
                                     {"TEXCOORD", 3, 0x3, kNone},
                                     {"BLENDINDICES", 0, 0x1, kNone}},
                                    {{"SV_Target", 1, 0xF, SystemValue::Target}}}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) {
      // This becomes part of the test name, so each case needs a unique name of letters and
      // digits.
      return std::string(info.param.name);
    });

// SV_TargetN is written to draw buffer N, so its location is N whatever else the stage does.
TEST(SignatureLocations, PixelTargetsSitAtTheirIndex) {
  const plat::ShaderCode code =
      compiler_test::CompileToCode(Fixture("stages.hlsl"), "ps_main", "ps_5_0");
  // Guards the access to outputs[0] below, which would be out of range if the signature came back
  // empty.
  ASSERT_EQ(code.outputs.size(), 1u);
  // The stage writes SV_Target1 and no SV_Target0, so locations handed out by counting outputs
  // would give 0 here and fail.
  EXPECT_EQ(code.outputs[0].location, 1u);
}

}  // namespace
