// What a user may type on the command line and must be refused in one
// French sentence, with nothing written: never a crash, never the engine's
// or Qt's own English text.
#include "db/sql.h"
#include "fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Outcome of one run of the command-line program: its exit code, and its whole standard error
// decoded as UTF-8. The code is -1 when the process did not end normally, a value the tests below
// do not accept, so a crash cannot pass for a refusal.
struct Lancement {
    int code;
    QString erreurs;
};

// Runs the program as a process of its own and waits for it, for two minutes at most. The
// arguments go as a list, with no shell between, so accents, spaces and even an empty string reach
// the program as they are written in the cases.
Lancement lancer(const QString& dossier, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable points to a file in the test's own folder; the rest of the environment is
    // inherited unchanged.
    env.insert(QStringLiteral("LOGERA_CONFIG"), dossier + QStringLiteral("/cli.conf"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LOGERA_CLI), arguments);
    // False means the program did not start or ran past the delay. An ASSERT cannot stand here,
    // because it returns without a value and this function must return a Lancement.
    EXPECT_TRUE(p.waitForFinished(120000));
    // The exit status is looked at first: Qt gives an exit code a meaning only after a normal
    // exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// Words of the engine's and Qt's own messages.
const QRegularExpression Anglais(
    QStringLiteral(R"(\b(Unable|error|Error|unknown|Unknown|database|disk|stack|overflow|near|)"
                   R"(syntax|SELECT|UPDATE|INSERT|constraint|failed)\b)"));

// Runs a table of wrong command lines against one base. The cases can share it because a refusal
// must leave the file as it was, so a later case starts from the same state.
TEST(EntreesRefusees, UnePhraseFrancaiseEtRienDEcrit) {
    BaseTemporaire base(40, 2024);
    const QString chemin = base.chemin();
    // A person housed by necessity of service: never invoiced rent.
    const qint32 loge =
        Sql::valeur(base.db(), QStringLiteral("SELECT Min([Code personnel]) FROM Personnel"))
            .toInt();
    // The code thus exists but is not one to invoice. The case about a person who is not invoiced
    // needs this, while 99999 serves for a code that is unknown; the two expect different
    // sentences.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Attribut = 100 WHERE [Code personnel] = ?"),
                  {loge});
    // The comparison in the middle is valid and the 5000 parentheses on each side balance, so
    // depth is the one ground for refusal. The expected position, 51, falls among the opening
    // parentheses, long before the comparison starts: reading must stop there and not go down 5000
    // levels.
    const QString profonde =
        QString(5000, u'(') + QStringLiteral("{Etat_facture_loyer.Mois}=1") + QString(5000, u')');
    // A path where no file exists yet. The init and demo cases name it, and the check at the end
    // of the loop makes sure that a refused year has not left a file behind.
    const QString nouvelle = base.dossier() + QStringLiteral("/nouvelle.mdb");
    // The message is a fragment looked for in the error text, not the whole sentence. The values
    // sit at the edges: 1899 and 10000 are the neighbours of the range 1900 to 9999, 2147483647 is
    // the largest 32-bit signed integer, and 9223372036854775806 is one below the largest 64-bit
    // one, so numbering could take one more step and then overflow. Prix_gaz and PRIX_GAZ must
    // count as the same column.
    const struct {
        const char* nom;
        QStringList arguments;
        const char* message;
    } cas[] = {
        {"colonne_donnee_deux_fois",
         {QStringLiteral("constants"), chemin, QStringLiteral("--set"),
          QStringLiteral("Prix_gaz=1"), QStringLiteral("--set"), QStringLiteral("Prix_gaz=2")},
         "« Prix_gaz » est donné deux fois"},
        {"colonne_donnee_deux_fois_en_casses_differentes",
         {QStringLiteral("constants"), chemin, QStringLiteral("--set"),
          QStringLiteral("Prix_gaz=1"), QStringLiteral("--set"), QStringLiteral("PRIX_GAZ=2")},
         "est donné deux fois"},
        {"ligne_libre_pour_personne_inconnue",
         {QStringLiteral("generate-rent"), chemin, QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--ligne-libre"), QStringLiteral("Remise"), QStringLiteral("5"),
          QStringLiteral("--personne"), QStringLiteral("99999")},
         "personne de code 99999"},
        {"ligne_libre_pour_personne_non_facturee",
         {QStringLiteral("generate-rent"), chemin, QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--ligne-libre"), QStringLiteral("Remise"), QStringLiteral("5"),
          QStringLiteral("--personne"), QString::number(loge)},
         "qui n'est pas facturée ici"},
        {"ligne_libre_chauffage",
         {QStringLiteral("generate-heating"), chemin, QStringLiteral("--period"),
          QStringLiteral("3"), QStringLiteral("--ligne-libre"), QStringLiteral("Remise"),
          QStringLiteral("5"), QStringLiteral("--personne"), QStringLiteral("99999")},
         "personne de code 99999"},
        {"numero_qui_ne_peut_pas_continuer",
         {QStringLiteral("generate-rent"), chemin, QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--numero"), QStringLiteral("9223372036854775806")},
         "ne peut pas être suivi de"},
        {"annee_enorme",
         {QStringLiteral("init"), nouvelle, QStringLiteral("--annee"),
          QStringLiteral("2147483647")},
         "--annee attend un nombre entier de 1900 à 9999"},
        {"annee_a_cinq_chiffres",
         {QStringLiteral("demo"), nouvelle, QStringLiteral("--annee"), QStringLiteral("10000")},
         "de 1900 à 9999"},
        {"annee_trop_ancienne",
         {QStringLiteral("init"), nouvelle, QStringLiteral("--annee"), QStringLiteral("1899")},
         "de 1900 à 9999"},
        {"formule_trop_profonde",
         {QStringLiteral("report"), chemin, QStringLiteral("6"), QStringLiteral("--formule"),
          profonde, QStringLiteral("--csv"), base.dossier() + QStringLiteral("/etat.csv")},
         "(position 51)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Taken afresh before each run and after the test's own UPDATE, so a difference can come
        // only from the run.
        const QByteArray avant = empreinte(chemin);
        const Lancement l = lancer(base.dossier(), c.arguments);
        // Exactly 1 is wanted: 0 would mean the input was accepted, and -1 that the program
        // crashed.
        EXPECT_EQ(l.code, 1) << l.erreurs.toStdString();
        EXPECT_TRUE(l.erreurs.contains(QString::fromUtf8(c.message))) << l.erreurs.toStdString();
        // The pattern matches whole words and minds case, so French words that merely resemble the
        // English ones, such as « erreur », do not set it off.
        EXPECT_FALSE(Anglais.match(l.erreurs).hasMatch()) << l.erreurs.toStdString();
        // One newline means one finished line: an empty output, or a second line added by a
        // library, fails here.
        EXPECT_EQ(l.erreurs.count(u'\n'), 1) << l.erreurs.toStdString();
        EXPECT_EQ(empreinte(chemin), avant);
        EXPECT_FALSE(QFileInfo::exists(nouvelle));
    }
}

// An empty rate or amount would give invoices of nothing: the run stops,
// naming the person (with his code) or the setting, and nothing is
// written; once the value is there, the run goes through.
TEST(EntreesRefusees, TauxManquantsArretentLaGeneration) {
    // The cases run in order on one base, and each ends with a run that succeeds, so the invoices
    // of the earlier cases are still there when the next one starts.
    BaseTemporaire base(30, 2024);
    const auto executer = [&](const QString& sql) { Sql::executer(base.db(), sql); };
    // Puts everybody in the same situation, so that the person picked below is among those the
    // runs must deal with, whatever the demo data gave him.
    executer(QStringLiteral("UPDATE Personnel SET Attribut = 0, soumis_teom = -1, Radiateur = 2"));
    const qint32 code =
        Sql::valeur(base.db(), QStringLiteral("SELECT Min([Code personnel]) FROM Personnel"))
            .toInt();
    // Builds the person's name as the messages must show it: Nom « Durand », Prénom « Anne » and
    // code 1 give « Durand Anne (code 1) ». In SQL, || gives NULL as soon as one part is NULL, so
    // the person needs both names.
    const QString qui = Sql::valeur(base.db(),
                                    QStringLiteral("SELECT Nom || ' ' || Prénom || ' "
                                                   "(code ' || [Code personnel] || "
                                                   "')' FROM Personnel WHERE [Code "
                                                   "personnel] = ?"),
                                    {code})
                            .toString();
    // The statement in vider removes one value and the one in remettre puts a usable one back. The
    // rent cases take periods 2, 3 and 4, so none of them generates a period already filled by the
    // case before. The arguments leave out the base's path, which is added in the loop.
    const struct {
        const char* nom;
        QString vider;
        QString remettre;
        QStringList arguments;
        QString message;
    } cas[] = {
        {"loyer",
         QStringLiteral("UPDATE Personnel SET Loyer = NULL WHERE [Code personnel] = %1").arg(code),
         QStringLiteral("UPDATE Personnel SET Loyer = 300"),
         {QStringLiteral("generate-rent"), QStringLiteral("--period"), QStringLiteral("2")},
         QStringLiteral("Loyer manquant pour %1").arg(qui)},
        {"provision_sur_charges",
         QStringLiteral("UPDATE Personnel SET Charge = NULL WHERE [Code personnel] = %1").arg(code),
         QStringLiteral("UPDATE Personnel SET Charge = 30"),
         {QStringLiteral("generate-rent"), QStringLiteral("--period"), QStringLiteral("3")},
         QStringLiteral("Charge manquante pour %1").arg(qui)},
        {"etablissement_inconnu",
         QStringLiteral("UPDATE Personnel SET Etablissement = 999, Adresse_appartement = NULL "
                        "WHERE [Code personnel] = %1")
             .arg(code),
         QStringLiteral("UPDATE Personnel SET Etablissement = 1 WHERE Etablissement = 999"),
         {QStringLiteral("generate-rent"), QStringLiteral("--period"), QStringLiteral("4")},
         QStringLiteral("le code « 999 », celui de %1").arg(qui)},
        {"tarif_du_chauffage",
         QStringLiteral("UPDATE Constantes SET [Tarif chauffage] = NULL"),
         QStringLiteral("UPDATE Constantes SET [Tarif chauffage] = 450"),
         {QStringLiteral("generate-heating"), QStringLiteral("--period"), QStringLiteral("2")},
         QStringLiteral("Le tarif du chauffage n'est pas renseigné")},
        {"taxe_teom",
         QStringLiteral("UPDATE Constantes SET [Taxe TEOM] = NULL"),
         QStringLiteral("UPDATE Constantes SET [Taxe TEOM] = 0.0952"),
         {QStringLiteral("generate-teom")},
         QStringLiteral("La taxe TEOM n'est pas renseignée")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        executer(c.vider);
        QStringList arguments = c.arguments;
        // Index 1 is just after the verb: « generate-rent --period 2 » becomes « generate-rent,
        // path, --period, 2 ». For generate-teom, which stands alone, inserting at 1 appends.
        arguments.insert(1, base.chemin());
        // Must come after the value is emptied, otherwise the test's own change would be taken for
        // one made by the run.
        const QByteArray avant = empreinte(base.chemin());
        const Lancement refus = lancer(base.dossier(), arguments);
        EXPECT_EQ(refus.code, 1) << refus.erreurs.toStdString();
        EXPECT_TRUE(refus.erreurs.contains(c.message)) << refus.erreurs.toStdString();
        EXPECT_EQ(empreinte(base.chemin()), avant);
        executer(c.remettre);
        // The very same arguments must now succeed, which shows that the missing value was the
        // sole cause of the refusal.
        const Lancement apres = lancer(base.dossier(), arguments);
        EXPECT_EQ(apres.code, 0) << apres.erreurs.toStdString();
    }
    // No invoice of nothing was made.
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures TEOM] WHERE "
                                                    "[Montant TEOM] = 0"))
                  .toInt(),
              0);
}

// The options of the generation verbs: a number typed by hand that is
// empty is refused; a free line's amount takes the decimal comma.
TEST(EntreesRefusees, NumeroVideEtLigneLibreALaFrancaise) {
    BaseTemporaire base(10, 2024);
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Attribut = 0"));
    // A string of spaces must be treated like an empty one.
    for (const char* numero : {"", "   "}) {
        const QByteArray avant = empreinte(base.chemin());
        const Lancement l =
            lancer(base.dossier(),
                   {QStringLiteral("generate-rent"), base.chemin(), QStringLiteral("--period"),
                    QStringLiteral("2"), QStringLiteral("--numero"), QString::fromUtf8(numero)});
        EXPECT_EQ(l.code, 1) << numero;
        EXPECT_TRUE(l.erreurs.contains(QStringLiteral("un numéro vide n'en est pas un")))
            << l.erreurs.toStdString();
        EXPECT_EQ(empreinte(base.chemin()), avant);
    }
    // Period 2 is still free here, since the two refused runs above wrote nothing. No person is
    // named, so the free line is expected on all the invoices made.
    const Lancement l = lancer(base.dossier(), {QStringLiteral("generate-rent"), base.chemin(),
                                                QStringLiteral("--period"), QStringLiteral("2"),
                                                QStringLiteral("--ligne-libre"),
                                                QStringLiteral("Remise"), QStringLiteral("12,50")});
    // Stops the test on failure, because the counts below mean something only if invoices were
    // written.
    ASSERT_EQ(l.code, 0) << l.erreurs.toStdString();
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE "
                                                    "[Montant libre] <> 12.5"))
                  .toInt(),
              0);
    // Without this the check above would also hold on an empty table.
    EXPECT_GT(
        Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures loyer]")).toInt(), 0);
}

// A file that grows past the room it has is told in French, whatever the
// statement that met it.
TEST(EntreesRefusees, DisquePleinEnFrancais) {
    BaseTemporaire base(3, 2024);
    const qint64 pages = Sql::valeur(base.db(), QStringLiteral("PRAGMA page_count")).toLongLong();
    Sql::executer(base.db(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    try {
        // At least 200000 bytes for each person, far more than the free room inside the existing
        // pages, so the engine has to ask for new ones.
        Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Commentaire = ?"),
                      {QString(200000, u'x')});
        // Reached only when nothing was thrown; without it a write that went through would let the
        // test pass.
        ADD_FAILURE() << "écriture acceptée";
    } catch (const Sql::ErreurBase& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Le disque est plein")))
            << e.description().toStdString();
        EXPECT_FALSE(Anglais.match(e.description()).hasMatch()) << e.description().toStdString();
    }
    // Any other refusal of the engine: one French sentence, no SQL.
    try {
        // Reading needs no new page, so the cap set above plays no part in this refusal: the
        // unknown column causes it.
        Sql::executer(base.db(), QStringLiteral("SELECT Inconnue FROM Personnel"));
        ADD_FAILURE() << "instruction acceptée";
    } catch (const Sql::ErreurBase& e) {
        EXPECT_FALSE(Anglais.match(e.description()).hasMatch()) << e.description().toStdString();
        // The engine's own text for this error quotes the column, so finding the name here would
        // show that its message was passed on.
        EXPECT_FALSE(e.description().contains(QStringLiteral("Inconnue")));
    }
}

} // namespace
