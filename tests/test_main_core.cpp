#include "common/localenumerique.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The server run of the suite needs the test server: without one, every
// test is skipped and says why.
class ServeurRequis : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariable("LOGERA_TEST_MOTEUR") == QLatin1String("serveur") &&
            qEnvironmentVariable("LOGERA_TEST_SERVEUR").isEmpty())
            GTEST_SKIP() << "Aucun serveur d'essai (LOGERA_TEST_SERVEUR) : scripts/test en "
                            "démarre un.";
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServeurRequis);
    return RUN_ALL_TESTS();
}
