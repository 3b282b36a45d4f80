#include "db/instructionrepetee.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

struct CasLigne {
    const char* nom;
    QVariantList liees; // text, amount, date, yes/no
    QVariantList lues;  // as the engine gives them back
};

// Each value bound is stored as the program stores it and read back by
// position and by name; the texts bound for one row are still right when
// the next row binds others in their place.
TEST(InstructionRepetee, LesValeursLieesSontRelues) {
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("CREATE TABLE Essai ([Numéro] LONG, Texte TEXT, "
                                            "Montant DOUBLE, Jour DATETIME, Regle BIT)"));
    const CasLigne cas[] = {
        {"valeurs",
         {QStringLiteral("Régularisation « charges » : 2 777,69 €"), 359.24, QDate(2026, 2, 28),
          true},
         {QStringLiteral("Régularisation « charges » : 2 777,69 €"), 359.24,
          QStringLiteral("2026-02-28"), qint64(-1)}},
        {"vides",
         {QStringLiteral(""), QVariant(), QVariant(), false},
         {QStringLiteral(""), QVariant(), QVariant(), qint64(0)}},
        {"entiers",
         {QStringLiteral("Loyer"), 42, QVariant(), 0},
         {QStringLiteral("Loyer"), 42.0, QVariant(), qint64(0)}},
    };
    {
        Transaction transaction(base.db());
        InstructionRepetee insertion(
            base.db(), QStringLiteral("INSERT INTO Essai ([Numéro], Texte, Montant, Jour, Regle) "
                                      "VALUES (?, ?, ?, ?, ?)"));
        qint64 numero = 0;
        for (const CasLigne& c : cas)
            insertion.inserer(QVariantList{++numero} + c.liees);
        transaction.valider();
    }
    InstructionRepetee lecture(
        base.db(),
        QStringLiteral("SELECT Texte, Montant, Jour, Regle FROM Essai ORDER BY [Numéro]"));
    QSqlRecord ligne = lecture.enregistrement();
    ASSERT_EQ(ligne.count(), 4);
    EXPECT_EQ(ligne.fieldName(2), QStringLiteral("Jour"));
    for (const CasLigne& c : cas) {
        ASSERT_TRUE(lecture.ligneSuivante()) << c.nom;
        lecture.remplir(ligne);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lecture.valeur(i), c.lues[i]) << c.nom << " " << i;
            EXPECT_EQ(ligne.value(ligne.fieldName(i)), c.lues[i]) << c.nom << " " << i;
        }
    }
    EXPECT_FALSE(lecture.ligneSuivante());
}

// A row the engine refuses throws with its cause, and the statement serves
// the next row.
TEST(InstructionRepetee, UneLigneRefuseeLaisseLaSuivante) {
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("CREATE TABLE Essai (Code INTEGER PRIMARY KEY)"));
    InstructionRepetee insertion(base.db(), QStringLiteral("INSERT INTO Essai (Code) VALUES (?)"));
    insertion.inserer({1});
    EXPECT_THROW(insertion.inserer({1}), Sql::ErreurBase);
    EXPECT_EQ(insertion.inserer({2}), 2);
}

} // namespace
