#include "core/WorkBudget.h"

#include <gtest/gtest.h>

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

TEST(WorkBudget, RefusalSaysTheDocumentIsTooLarge) {
    EXPECT_STREQ(WorkBudgetExceeded().what(), "El documento es demasiado grande para abrirlo");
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
