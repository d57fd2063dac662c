/*
 * Runs Startup over modules placed on a manually created engine and checks the registry, the order
 * of initialisation, the injected fields and the logged errors. A test adds its modules first and
 * then calls RunStartup, because adding the Startup component is what sets the work off, and the
 * results are read straight after it without running a frame. Two records gathered by the fixture
 * carry the outcome: the names that OnInit pushes through the global initLog, and the text of
 * Error-level log messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Core/Engine.h"
#include "Modules/ModuleWithView.h"
#include "Startup.h"
#include "UI/View.h"

namespace Tessil::Testing {
namespace {

using Modules::Module;

// Points at the running fixture's inits between SetUp and TearDown and is null otherwise. The
// engine builds the modules without arguments, so a global is how they reach the fixture.
std::vector<std::string>* initLog = nullptr;

// Appends its name when it starts, so inits shows both which modules ran OnInit and in what order.
// The classes derived from it inherit this.
struct ModuleAlpha : Module {
protected:
    void OnInit() override {
        if (initLog) initLog->push_back(name);
    }
};
struct ModuleBeta : ModuleAlpha {};
// A ModuleGamma is itself a ModuleAlpha, so its alpha field can be filled with the module itself
// when the scene has no other.
struct ModuleGamma : ModuleAlpha {
    Injection::Inject<ModuleAlpha> alpha{this};
    Injection::Inject<ModuleBeta> beta{this};
};
// Wants a module the scene may lack, and says so.
struct ModuleDelta : ModuleAlpha {
    Injection::Inject<ModuleBeta> beta{this, Injection::Optional};
};
// Starts the module it needs before doing its own work.
struct ModuleEpsilon : ModuleAlpha {
    Injection::Inject<ModuleAlpha> alpha{this};

protected:
    void OnInit() override {
        // The field stays empty if the scene has no ModuleAlpha, hence the check. Starting alpha
        // here puts its name in the log before this module's own.
        if (alpha) alpha->Init();
        ModuleAlpha::OnInit();
        Init();  // from inside its own start: nothing happens
    }
};

struct ViewChat : UI::View {};
struct ViewOther : UI::View {};
struct ModuleChat : Modules::ModuleWithView<ViewChat> {};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        engine->log().printToStderr = false;
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        initLog = &inits;
    }
    // The vector dies with the fixture, so the global must not keep its address.
    void TearDown() override { initLog = nullptr; }

    // The name goes to CreateObject before it is moved into the module; the other way round the
    // object would get a moved-from string. The fields are set after AddComponent, so Startup must
    // not run until Add has returned.
    template <class T>
    T& Add(std::string name, int order, bool initOnStart = true) {
        T& m = engine->CreateObject(name).AddComponent<T>();
        m.name = std::move(name);
        m.initOrder = order;
        m.initOnStart = initOnStart;
        return m;
    }
    void RunStartup() { engine->CreateObject("Startup").AddComponent<Startup>(); }
    // Lists the registry's keys in its own iteration order. A missing registry and an empty one
    // both give an empty list.
    std::vector<std::string> Registered() const {
        std::vector<std::string> names;
        if (auto* r = engine->FindService<ModuleRegistry>())
            for (auto& [key, m] : r->Modules()) names.push_back(key);
        return names;
    }

    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> inits, errors;
};

TEST_F(StartupTest, RegistersAndInitialisesInAscendingOrderWhateverTheSceneOrder) {
    Add<ModuleAlpha>("Second", 2);
    Add<ModuleBeta>("First", 1);
    // With initOnStart false the module is registered in its place, third, but its name stays out
    // of inits.
    Add<ModuleGamma>("Idle", 3, false);
    RunStartup();
    EXPECT_EQ(Registered(), (std::vector<std::string>{"First", "Second", "Idle"}));
    EXPECT_EQ(inits, (std::vector<std::string>{"First", "Second"}));
    EXPECT_FALSE(Module::As<ModuleGamma>(*engine)->IsInitialized());
}

TEST_F(StartupTest, AnEmptyNameStopsRegistrationThere) {
    Add<ModuleAlpha>("Later", 5);
    // Order 0 sorts the nameless module ahead of Later at 5, so stopping at it leaves nothing
    // registered and nothing started. The error names the class, as there is no module name to
    // show.
    Add<ModuleBeta>("", 0);
    RunStartup();
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(inits.empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"ModuleBeta: Module name field is empty."}));
}

TEST_F(StartupTest, ADuplicateNameKeepsTheFirstInOrder) {
    Add<ModuleAlpha>("Match", 1);
    Add<ModuleBeta>("Match", 2);
    RunStartup();
    EXPECT_EQ(Registered(), (std::vector<std::string>{"Match"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"Already has: Match"}));
    EXPECT_NE(dynamic_cast<ModuleAlpha*>(engine->FindService<ModuleRegistry>()->Find("Match")), nullptr);
}

TEST_F(StartupTest, InjectsTheFirstObjectOfTheFieldsTypeIntoEveryObjectOfTheClass) {
    auto& alpha = Add<ModuleAlpha>("Alpha", 1);
    auto& gamma = Add<ModuleGamma>("Gamma", 2);
    auto& unregistered = engine->CreateObject("copy").AddComponent<ModuleGamma>();  // no name: not a target
    unregistered.name = "Gamma";  // a duplicate: skipped by the registry, still filled through its class
    RunStartup();
    // Gamma fits a ModuleAlpha field too; Alpha is taken because it comes first, both in the scene
    // and by initOrder.
    EXPECT_EQ(gamma.alpha.get(), &alpha);
    EXPECT_EQ(unregistered.alpha.get(), &alpha);
    EXPECT_EQ(gamma.beta.get(), nullptr) << "no object of the type: the field keeps its value";
}

TEST_F(StartupTest, EqualOrdersStartInTheScenesOrder) {
    // Enough modules that an unstable sort would shuffle the ties.
    std::vector<std::string> evens, odds;
    // Makes M100 to M139 with orders 0 and 1 in turn. The twenty even ones must come first, then
    // the twenty odd ones, each group in the order it was created.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "M" + std::to_string(100 + i);
        Add<ModuleAlpha>(name, i % 2);
        (i % 2 ? odds : evens).push_back(name);
    }
    RunStartup();
    std::vector<std::string> expected = evens;
    expected.insert(expected.end(), odds.begin(), odds.end());
    EXPECT_EQ(Registered(), expected);
    EXPECT_EQ(inits, expected);
}

TEST_F(StartupTest, InitDoesItsWorkOnceHoweverOftenItIsCalled) {
    auto& alpha = Add<ModuleAlpha>("Alpha", 2);
    Add<ModuleEpsilon>("Epsilon", 1);  // starts Alpha early, from its own Init
    RunStartup();
    alpha.Init();
    // By order alone Epsilon (1) would precede Alpha (2), but Epsilon starts Alpha before logging
    // itself. Alpha's own turn in Startup and the direct call above add no second entry.
    EXPECT_EQ(inits, (std::vector<std::string>{"Alpha", "Epsilon"}));
    EXPECT_TRUE(alpha.IsInitialized());
}

TEST_F(StartupTest, EveryFieldLeftEmptyIsReportedWithItsOwnerAndType) {
    Add<ModuleGamma>("Gamma", 1);    // finds a ModuleAlpha (itself) but no ModuleBeta
    Add<ModuleDelta>("Delta", 2);    // its missing ModuleBeta is optional
    Add<ModuleChat>("Chat", 3);      // no ViewChat in the scene
    RunStartup();
    // Sorted so that the check does not depend on the order in which empty fields are reported.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[Injection] ModuleChat: no ViewChat to inject",
                          "[Injection] ModuleGamma: no ModuleBeta to inject",
                      }));
}

TEST_F(StartupTest, AScreenModuleReceivesItsViewEvenWhenInactive) {
    auto& chat = Add<ModuleChat>("Chat", 1);
    // A view of another type stands in the scene before the wanted one, so taking the first view
    // found would give the wrong object.
    auto& other = engine->CreateObject("other").AddComponent<ViewOther>();
    (void)other;
    auto& viewObject = engine->CreateObject("ViewChat");
    viewObject.SetActive(false);
    auto& view = viewObject.AddComponent<ViewChat>();
    RunStartup();
    EXPECT_EQ(chat.View(), &view);
}

TEST_F(StartupTest, ErrorsNameTheModuleTypeAndAsFindsByExactClass) {
    auto& beta = Add<ModuleBeta>("Board", 1);
    RunStartup();
    beta.Error("x");
    // The log tag is the class name without its leading "Module", not the instance name Board.
    EXPECT_EQ(errors.back(), "[Beta] x");
    EXPECT_EQ(Module::As<ModuleBeta>(*engine), &beta);
    EXPECT_EQ(Module::As<ModuleAlpha>(*engine), nullptr) << "a base class is not the exact class";
    EXPECT_EQ(Module::As<ModuleGamma>(*engine), nullptr);
}

}  // namespace
}  // namespace Tessil::Testing
