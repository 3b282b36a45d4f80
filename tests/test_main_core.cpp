#include "common/localenumerique.h"
#include "serveuressai.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
