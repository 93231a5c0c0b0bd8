#include "core/WorkBudget.h"

#include <gtest/gtest.h>

#include <string>

namespace nolvar::core {
namespace {

TEST(WorkBudget, ChargesPastTheBudgetAreRefusedAndAddNothing) {
    const WorkScope scope(1000);
    chargeWork(600);
    EXPECT_THROW(chargeWork(401), WorkBudgetExceeded);
    EXPECT_EQ(workCharged(), 600u);
    chargeWork(400); // exactly the budget fits
    EXPECT_EQ(workCharged(), 1000u);
    EXPECT_THROW(chargeWork(1), std::bad_alloc); // the writers' out-of-memory catches see it
    releaseWork(5000);                          // never below zero
    EXPECT_EQ(workCharged(), 0u);
    EXPECT_THROW(chargeWork(UINT64_MAX), WorkBudgetExceeded);
}

// Memory already built is charged against the same budget and refused past it.
TEST(WorkBudget, HeldChargesCountAgainstTheBudget) {
    const WorkScope scope(1000);
    chargeHeldWork(600);
    chargeWork(300);
    EXPECT_THROW(chargeHeldWork(101), WorkBudgetExceeded);
    EXPECT_EQ(workCharged(), 900u);
    chargeHeldWork(100);
    EXPECT_EQ(workPeak(), 1000u);
}

// Whether a charge would fit is told without charging or refusing anything.
TEST(WorkBudget, FitsTellsWhatAChargeWouldDo) {
    EXPECT_TRUE(workFits(UINT64_MAX)); // outside any scope
    const WorkScope scope(1000);
    chargeWork(600);
    EXPECT_TRUE(workFits(400));
    EXPECT_FALSE(workFits(401));
    EXPECT_FALSE(workFits(UINT64_MAX));
    EXPECT_EQ(workCharged(), 600u);
}

// Outside any step the refusal is the open's; inside, the innermost step's, and leaving a step
// puts back the one around it.
TEST(WorkBudget, RefusalNamesTheStepItHappensIn) {
    const WorkScope scope(100);
    const auto refusal = [] {
        try {
            chargeWork(1000);
        } catch (const WorkBudgetExceeded& refused) {
            return std::string(refused.what());
        }
        return std::string("not refused");
    };
    EXPECT_EQ(refusal(), "El documento es demasiado grande para abrirlo");
    {
        const WorkStep pdf("El PDF sería demasiado grande para crearlo");
        EXPECT_EQ(refusal(), "El PDF sería demasiado grande para crearlo");
        {
            const WorkStep image("La imagen de la página sería demasiado grande para crearla");
            EXPECT_EQ(refusal(), "La imagen de la página sería demasiado grande para crearla");
        }
        EXPECT_EQ(refusal(), "El PDF sería demasiado grande para crearlo");
    }
    EXPECT_EQ(refusal(), "El documento es demasiado grande para abrirlo");
}

// The highest tally a scope reached stays after what was charged is given back, and a new
// scope starts its own.
TEST(WorkBudget, PeakIsTheHighestTallyOfTheScope) {
    const WorkScope outer(1000);
    chargeWork(600);
    releaseWork(500);
    chargeWork(300);
    EXPECT_EQ(workCharged(), 400u);
    EXPECT_EQ(workPeak(), 600u);
    {
        const WorkScope inner(1000);
        EXPECT_EQ(workPeak(), 0u);
        chargeWork(50);
    }
    EXPECT_EQ(workPeak(), 600u);
}

TEST(WorkBudget, OutsideAScopeNothingIsCountedOrRefused) {
    EXPECT_EQ(workBudget(), 0u);
    chargeWork(UINT64_MAX);
    EXPECT_EQ(workCharged(), 0u);
}

TEST(WorkBudget, ScopesStartFreshAndPutTheOuterTallyBack) {
    const WorkScope outer(1000);
    chargeWork(700);
    {
        const WorkScope inner; // a command of its own: the whole default budget
        EXPECT_EQ(workCharged(), 0u);
        EXPECT_EQ(workBudget(), kWorkBudgetBytes);
        chargeWork(900);
    }
    EXPECT_EQ(workCharged(), 700u);
    EXPECT_EQ(workBudget(), 1000u);
}

TEST(WorkBudget, HeldChargesAreGivenBackWhenTheyEnd) {
    const WorkScope scope(1000);
    {
        WorkCharge held(300);
        held.add(200);
        EXPECT_EQ(held.bytes(), 500u);
        EXPECT_THROW(held.add(501), WorkBudgetExceeded);
        EXPECT_EQ(held.bytes(), 500u);
        EXPECT_EQ(workCharged(), 500u);
    }
    EXPECT_EQ(workCharged(), 0u);
}

} // namespace
} // namespace nolvar::core
