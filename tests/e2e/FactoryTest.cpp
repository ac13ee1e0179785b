/*
 * Tests the plug-in module's entry point and factory through the CLAP C interface, as a host would
 * call them. Most tests start from a module that is already initialised and check which factory
 * ids, descriptor indexes and plug-in ids are answered and which get null. The last two follow the
 * module's life instead: init, a repeated init, deinit and init again. They share a helper that
 * checks a module outside its initialised span offers nothing, and the last test opens the module
 * without init to see that state first.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include <cctype>
#include <cstring>
#include <limits>

namespace
{

using testhost::Host;
using testhost::Module;
using ::testing::IsEmpty;

// A gtest ASSERT cannot be used in a function that returns a value, so a failed open is only
// recorded here and the caller must check the pointer before using it.
std::unique_ptr<Module> OpenWithoutInit()
{
  // Done before the open, so code that runs while the library loads already sees the temporary
  // location.
  e2e::UseTemporaryDataHome();
  std::string error;
  auto module = Module::Open(e2e::ModulePath(), &error);
  EXPECT_TRUE(module != nullptr) << error;
  return module;
}

// The factory (when get_factory still answers) lists nothing and creates nothing.
void ExpectFactoryGivesNothing(const Module& module, const std::string& pluginId)
{
  const clap_plugin_factory* factory = module.PluginFactory();
  if (factory == nullptr) return;
  EXPECT_EQ(factory->get_plugin_count(factory), 0u);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
  // A real host is passed, so a null result cannot be put down to a missing host.
  Host host;
  EXPECT_EQ(factory->create_plugin(factory, host.ClapHost(), pluginId.c_str()), nullptr);
}

TEST(Factory, ListsExactlyOneKorvaDescriptor)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);

  const clap_plugin_entry& entry = module->Entry();
  EXPECT_EQ(entry.clap_version.major, 1u);
  // The entry may report a later minor version, while the descriptor below is held to exactly
  // 1.2.7.
  EXPECT_GE(entry.clap_version.minor, 2u);

  const auto descriptors = module->Descriptors();
  ASSERT_EQ(descriptors.size(), 1u);
  const clap_plugin_descriptor* d = descriptors[0];
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 7u);
  ASSERT_NE(d->id, nullptr);
  EXPECT_GT(std::strlen(d->id), 0u);
  EXPECT_STREQ(d->name, "Korva");
  EXPECT_STREQ(d->vendor, "Tallowick");
  EXPECT_STREQ(d->version, "v1.4.0");
  EXPECT_STREQ(d->description, "FM Synthesizer Plugin");
  ASSERT_NE(d->features, nullptr);
  EXPECT_STREQ(d->features[0], "instrument");
  // The feature list ends with a null pointer, so null at index 1 proves there is exactly one
  // feature.
  EXPECT_EQ(d->features[1], nullptr);
}

TEST(Factory, AnswersOnlyThePluginFactoryId)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);

  EXPECT_NE(module->Factory("clap.plugin-factory"), nullptr);
  // Near misses first: the trailing space would pass a prefix comparison, the missing last letter
  // one that stops at the end of the requested id, and the capitals one that ignores case.
  for (const char* id :
       {"clap.plugin-factory ", " clap.plugin-factory", "clap.plugin-factor", "CLAP.PLUGIN-FACTORY",
        "clap.plugin-factory\n", "", "clap.preset-discovery-factory/2", "clap.plugin-invalidation-factory/1",
        "clap.plugin-state-converter-factory/1"})
    EXPECT_EQ(module->Factory(id), nullptr) << '"' << id << '"';
}

TEST(Factory, RefusesDescriptorIndexesBeyondTheFirst)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  const clap_plugin_factory* factory = module->PluginFactory();
  ASSERT_NE(factory, nullptr);

  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  EXPECT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
  // With a count of 1, index 1 is the first invalid one. The largest uint32_t becomes -1 as a
  // signed int, which a signed "index < count" check would let through.
  for (uint32_t index : {1u, 2u, 1000u, std::numeric_limits<uint32_t>::max()})
    EXPECT_EQ(factory->get_plugin_descriptor(factory, index), nullptr) << index;
}

TEST(Factory, CreatesOnlyTheDescriptorsExactId)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  const clap_plugin_factory* factory = module->PluginFactory();
  ASSERT_NE(factory, nullptr);
  const std::string id = factory->get_plugin_descriptor(factory, 0)->id;

  // For an id "ab.c", upper becomes "AB.C" and flipped, which changes only the first letter,
  // "Ab.c".
  std::string upper = id, flipped = id;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : flipped)
    if (std::isalpha(static_cast<unsigned char>(c)))
    {
      c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
      break;
    }
  // If upper still equalled id, the loop below would expect the valid id to be refused.
  ASSERT_NE(upper, id) << "the id has no letters to change";

  for (const std::string& other : {upper, flipped, id + " ", " " + id, id.substr(0, id.size() - 1), id + "x",
                                   std::string(), std::string("com.example.other")})
  {
    // A new host for each id ties a recorded violation to the id that caused it.
    Host host;
    host.SetPhase(Host::Phase::Creating);
    EXPECT_EQ(factory->create_plugin(factory, host.ClapHost(), other.c_str()), nullptr)
        << '"' << other << '"';
    host.SetPhase(Host::Phase::Ready);
    EXPECT_THAT(host.Violations(), IsEmpty());
  }

  // The counterpart to the refusals: the unchanged id must work, so a factory that refuses
  // everything fails here.
  Host host;
  std::string error;
  auto instance = testhost::Instance::Create(*module, host, id.c_str(), &error);
  ASSERT_TRUE(instance) << error;
  // Compares addresses: the instance must point to the factory's own descriptor, not to an equal
  // copy.
  EXPECT_EQ(instance->Plugin()->desc, factory->get_plugin_descriptor(factory, 0));
}

// The module is already initialised when Init is called here, and a single Deinit must end both:
// inits are not counted.
TEST(Factory, SecondInitKeepsOneWorkingDescriptorAndDeinitEndsIt)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  const clap_plugin_descriptor* first = module->Descriptors().at(0);
  // Copied, so the id can be used after Deinit without reading through the descriptor.
  const std::string id = first->id;

  ASSERT_TRUE(module->Init());
  const auto descriptors = module->Descriptors();
  ASSERT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(descriptors[0], first) << "the descriptor moved";
  EXPECT_STREQ(descriptors[0]->name, "Korva");
  {
    // The inner scope destroys the instance, then its host, before Deinit is called.
    Host host;
    auto instance = e2e::CreateInstance(*module, host);
    ASSERT_TRUE(instance);
    EXPECT_STREQ(instance->Plugin()->desc->name, "Korva");
  }

  module->Deinit();
  ExpectFactoryGivesNothing(*module, id);

  // A host may load the module again later.
  ASSERT_TRUE(module->Init());
  ASSERT_EQ(module->Descriptors().size(), 1u);
  // The descriptor must keep its address even across deinit and a new init.
  EXPECT_EQ(module->Descriptors()[0], first);
  Host host;
  EXPECT_TRUE(e2e::CreateInstance(*module, host));
}

TEST(Factory, GivesNothingBeforeInitAndAfterDeinit)
{
  KORVA_REQUIRE_MODULE();
  auto module = OpenWithoutInit();
  ASSERT_TRUE(module);
  // The id is not known before init; any id must be refused then.
  ExpectFactoryGivesNothing(*module, "com.tallowick.korva");

  ASSERT_TRUE(module->Init());
  // After Deinit the refusal is checked with the id the module really listed, not the assumed one
  // used before init.
  const std::string id = module->Descriptors().at(0)->id;
  module->Deinit();
  ExpectFactoryGivesNothing(*module, id);
}

} // namespace
