/*
 * Puts one backup dialog through two attempts, first with a folder that does not exist and then
 * with one created on the spot, and opens a second dialog to see which folder it proposes. Message
 * boxes are collected in messages.recus, so each attempt is judged by the recorded text, the
 * dialog's result and the copy left on disk.
 */
#include "db/sql.h"
#include "db/ui/dialoguesauvegarde.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(DialogueSauvegarde, DossierProposeSauvegardeEtRefus) {
    BaseTemporaire base(8, 2024);
    MessagesEnregistres messages;
    {
        DialogueSauvegarde d(base.db());
        EXPECT_EQ(d.objectName(), QStringLiteral("Sauvegarde"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sauvegarde de Logera"));
        EXPECT_EQ(d.dossier()->text(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

        // A folder that cannot be reached: the standard box, the dialog stays.
        d.dossier()->setText(base.dossier() + QStringLiteral("/absent"));
        d.OKButton_Click();
        // Rejected is also the result a QDialog has before it is closed, so this shows that the
        // dialog was not accepted.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("n'est pas accessible")));
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Module : Sauvegarde")));

        // Recorded messages add up, so the list is emptied for the count of 1 below to cover the
        // second attempt alone.
        messages.recus.clear();
        const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
        ASSERT_TRUE(QDir().mkpath(dossier));
        d.dossier()->setText(dossier);
        d.OKButton_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].texte, QStringLiteral("La sauvegarde a bien été effectué."));
        EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/lgr.mdb")));
    }
    // The next backup proposes the folder used.
    DialogueSauvegarde suivant(base.db());
    EXPECT_EQ(suivant.dossier()->text(), base.dossier() + QStringLiteral("/sauvegardes"));
}

} // namespace
