/*
 * Checks the wording and the dressing of message boxes as plain Message values, without opening a
 * window. The error builders only fill in the value, so the first three tests read its fields
 * directly; the last one passes messages to afficher(), whose answer depends on the service
 * installed.
 */
#include "common/messageservice.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, BoiteStandard) {
    const Message m =
        erreurStandard(3021, QStringLiteral("Aucun enregistrement en cours."),
                       QStringLiteral("Enregistrer_Click"), QStringLiteral("Personnel"));
    EXPECT_EQ(m.icone, Message::Icone::Avertissement);
    EXPECT_EQ(m.boutons, Message::Boutons::Ok);
    EXPECT_EQ(m.titre, QStringLiteral("Erreur n°3021"));
    // The number goes to the title alone; the text has one line each for the description, the
    // procedure and the module.
    EXPECT_EQ(m.texte, QStringLiteral("Aucun enregistrement en cours.\nProcédure : "
                                      "Enregistrer_Click\nModule : Personnel"));
}

TEST(Messages, BoiteStandardAvecLaPersonne) {
    const Message m = erreurStandard(94, QStringLiteral("Utilisation incorrecte de Null"),
                                     QStringLiteral("Recalcul_personne"),
                                     QStringLiteral("Declarations"), QStringLiteral("DUPONT Jean"));
    // The person is an optional last argument: when given, it adds one line at the end and changes
    // nothing else.
    EXPECT_EQ(m.texte, QStringLiteral("Utilisation incorrecte de Null\nProcédure : "
                                      "Recalcul_personne\nModule : Declarations\nPersonne : "
                                      "DUPONT Jean"));
}

TEST(Messages, AncienneBoiteSansIconeNiTitre) {
    const struct {
        bool feuille;
        const char* attendu;
    } cas[] = {
        {false, "Erreur13 (Type incompatible) dans la procédure Maj_bd_100 - Module Maj_db"},
        {true, "Erreur13 (Type incompatible) dans la procédure Form_Load - Feuille Maj_db"},
    };
    // The flag changes one word, Module or Feuille, before the same name. The missing space in
    // "Erreur13" is part of the expected text.
    for (const auto& c : cas) {
        const Message m =
            erreurAncienne(13, QStringLiteral("Type incompatible"),
                           QString::fromLatin1(c.feuille ? "Form_Load" : "Maj_bd_100"),
                           QStringLiteral("Maj_db"), c.feuille);
        EXPECT_EQ(m.icone, Message::Icone::Aucune);
        EXPECT_TRUE(m.titre.isEmpty());
        EXPECT_EQ(m.texte, QString::fromUtf8(c.attendu));
    }
}

// Without a window service installed, questions are answered No, so that
// nothing is done on a question nobody saw.
TEST(Messages, ServiceParDefautRepondNon) {
    // The service is shared by the whole process, so it is set to none here instead of relying on
    // what ran before.
    MessageService::installer(nullptr);
    EXPECT_EQ(afficher(question(QStringLiteral("Sortie du logiciel"),
                                QStringLiteral("Etes vous sûr de vouloir quitter le logiciel ?"))),
              Message::Reponse::Non);
    EXPECT_EQ(afficher(information(QStringLiteral("Informations"), QStringLiteral("Fait."))),
              Message::Reponse::Ok);
}

} // namespace
