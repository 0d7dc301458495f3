// The start-up registry: lazily created, one instance per type; and the
// base controller taking the shared repository at initialisation.
#include <gtest/gtest.h>

#include "orvex/controller/base_get_controller.hpp"
#include "orvex/controller/initial_binding.hpp"

namespace orvex {
namespace {

// Counts constructions, so the test can see when the registry's factory actually ran.
struct Counter {
  static inline int made = 0;
  Counter() { ++made; }
};

TEST(DependencyRegistry, CreatesOnFirstLookUpAndKeepsOneInstance) {
  DependencyRegistry registry;
  // made is static and outlives each test, so it is reset before use.
  Counter::made = 0;
  registry.lazyPut<Counter>([] { return std::make_shared<Counter>(); });
  EXPECT_TRUE(registry.isRegistered<Counter>());
  // lazyPut only stores the factory; nothing is built before the first find.
  EXPECT_EQ(Counter::made, 0);
  auto first = registry.find<Counter>();
  auto second = registry.find<Counter>();
  EXPECT_EQ(Counter::made, 1);
  EXPECT_EQ(first.get(), second.get());
  // An unregistered type gives a null pointer.
  EXPECT_EQ(registry.find<int>(), nullptr);
}

TEST(DependencyRegistry, ConstTypesAreLookedUpAsRegistered) {
  DependencyRegistry registry;
  registry.lazyPut<const std::string>([] { return std::make_shared<const std::string>("shared"); });
  ASSERT_NE(registry.find<const std::string>(), nullptr);
  EXPECT_EQ(*registry.find<const std::string>(), "shared");
}

TEST(BaseGetController, InitialisationLooksUpTheRepository) {
  int lookUps = 0;
  BaseGetController controller([&] {
    ++lookUps;
    // The empty pointer is enough here: only the number of look-ups is checked.
    return std::shared_ptr<const RequestRepository>();
  });
  EXPECT_FALSE(controller.initialized());
  // Construction does not call the look-up; onInit calls it exactly once and marks the controller
  // initialised.
  EXPECT_EQ(lookUps, 0);
  controller.onInit();
  EXPECT_TRUE(controller.initialized());
  EXPECT_EQ(lookUps, 1);
}

}  // namespace
}  // namespace orvex
