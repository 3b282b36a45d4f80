#include "common/localenumerique.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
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
    // No test writes into the user's own data folder, where the default
    // working file and a server base's archives go.
    const QTemporaryDir donnees;
    qputenv("XDG_DATA_HOME", QFile::encodeName(donnees.path()));
    LocaleNumerique::garderNotationC();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServeurRequis);
    return RUN_ALL_TESTS();
}
