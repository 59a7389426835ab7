// Every component in every scene: its invocable names are unique, each can
// be scheduled by name, and every button is bound to a listed operation.

#include <gtest/gtest.h>

#include <set>

#include "Fixture.h"
#include "platform/engine/Widgets.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

TEST(OperationTables, EveryTableIsWellFormedAndEveryButtonIsBound) {
    test::Bench bench;
    registerGameScenes(*bench.engine);
    for (const std::string& name : bench.engine->sceneNames()) {
        SCOPED_TRACE(name);
        bench.engine->loadSceneNow(name);
        for (const auto& o : bench.engine->scene()->objects()) {
            for (const auto& c : o->components()) {
                std::set<std::string_view> seen;
                for (const Operation& op : c->operations()) {
                    EXPECT_TRUE(seen.insert(op.name).second) << c->typeName() << "." << op.name;
                    EXPECT_EQ(findOperation(c->operations(), op.name), &op);
                }
                if (auto* b = dynamic_cast<Button*>(c.get())) {
                    if (!b->onClick.bound()) {
                        EXPECT_FALSE(b->setActiveOnClick.empty()) << o->name() << " does nothing";
                        continue;
                    }
                    EXPECT_TRUE(findOperation(b->onClick.target->operations(), b->onClick.method))
                        << o->name() << " -> " << b->onClick.method;
                }
            }
        }
    }
}

}  // namespace
}  // namespace dl
