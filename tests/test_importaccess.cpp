#include "benefits/recalcul.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/dbvalues.h"
#include "db/importaccess.h"
#include "db/lectureaccess.h"
#include "db/majbase.h"
#include "db/majdb.h"
#include "db/sql.h"
#include "empreinteschema.h"
#include "fixture.h"
#include "retoucheaccess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* nom) {
    return QStringLiteral(LOGERA_FICHIERS_ACCESS "/") + QString::fromLatin1(nom);
}

// Every value of a query, one text per row.
QStringList lignes(const QSqlDatabase& db, const QString& sql) {
    QStringList l;
    QSqlQuery q = Sql::executer(db, sql);
    while (Sql::suivant(q)) {
        QStringList valeurs;
        for (int i = 0; i < q.record().count(); ++i)
            valeurs << (q.value(i).isNull() ? QStringLiteral("Null") : q.value(i).toString());
        l << valeurs.join(u'|');
    }
    return l;
}

ImportAccess::Options avecRecalcul() {
    ImportAccess::Options o;
    o.recalculer = Declarations::recalculerOuLister;
    return o;
}

} // namespace

// Every older file comes in whole and ends as a current base: the schema of
// a new base, the same rows, the copies of the steps beside it, the records
// as the engine computes them, the Access file untouched.
TEST(ImportAccess, ChaqueFichierAncienDevientUneBaseCourante) {
    const QStringList neuf = empreinteSchemaNeuf();
    const struct {
        const char* fichier;
        double version;
        int etapes;
        bool recalcul;
    } cas[] = {{"lgr-1.0.mdb", 1.0, 35, true},
               {"lgr-3.7-grade-orphelin.mdb", 3.7, 20, true},
               {"lgr-6.11.mdb", 6.11, 14, true},
               {"lgr-9.2.mdb", 9.2, 3, false},
               {"lgr-10.1.mdb", 10.1, 1, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString source = fixture(c.fichier);
        const QByteArray avant = empreinte(source);
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        const ImportAccess::Bilan bilan = ImportAccess::importer(source, cible, avecRecalcul());
        EXPECT_EQ(empreinte(source), avant);
        EXPECT_DOUBLE_EQ(bilan.versionSource, c.version);
        EXPECT_EQ(bilan.etapes, c.etapes);
        EXPECT_TRUE(bilan.nonRepris.isEmpty()) << bilan.nonRepris.join(u',').toStdString();
        // One copy beside it, of the base at the file's own version.
        EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral("lgr.*")}, QDir::Files),
                  (QStringList{QStringLiteral("lgr.") + MajDb::copies(c.version).first(),
                               QStringLiteral("lgr.mdb")}));
        EXPECT_EQ(bilan.copie,
                  dossier.filePath(QStringLiteral("lgr.") + MajDb::copies(c.version).first()));
        EXPECT_TRUE(QDir(dossier.path())
                        .entryList({QStringLiteral(".import-*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());

        LectureAccess lecture(source);
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("importee"));
        EXPECT_DOUBLE_EQ(MajBase::version(db).value_or(0), 10.2);
        EXPECT_EQ(empreinteSchema(db), neuf);
        for (const QString& table : lecture.tables())
            EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(table))
                          .toLongLong(),
                      lecture.lignes(table).size())
                << table.toStdString();

        // Names and dates as they were, accents and apostrophes included.
        QStringList attendus;
        const QList<LectureAccess::Colonne> colonnes =
            lecture.colonnes(QStringLiteral("Personnel"));
        for (const QVariantList& ligne : lecture.lignes(QStringLiteral("Personnel"))) {
            QStringList v;
            for (int i = 0; i < colonnes.size(); ++i) {
                for (const char* nom : {"Code personnel", "Nom", "Prénom"}) {
                    if (colonnes[i].nom.compare(QString::fromUtf8(nom), Qt::CaseInsensitive) == 0)
                        v << ligne[i].toString();
                }
            }
            attendus << v.join(u'|');
        }
        EXPECT_EQ(lignes(db, QStringLiteral("SELECT [Code personnel], Nom, Prénom FROM Personnel "
                                            "ORDER BY [Code personnel]"))
                      .join(u'\n')
                      .toStdString(),
                  attendus.join(u'\n').toStdString());

        // Where a step recalculates, the stored results are the engine's:
        // computing them again changes nothing.
        if (c.recalcul) {
            const QString tout =
                QStringLiteral("SELECT * FROM Personnel ORDER BY [Code personnel]");
            const QStringList calcule = lignes(db, tout);
            EXPECT_FALSE(Declarations::Recalcul_personne(db).interrompu);
            EXPECT_EQ(lignes(db, tout).join(u'\n').toStdString(),
                      calcule.join(u'\n').toStdString());
        }
        Connexion::fermer(QStringLiteral("importee"));
    }
}

namespace {

// The columns the steps above `version` may write in rows that were there.
QSet<QString> ecritesParLesEtapes(double version) {
    // Every step writes its version, and from 6.0 on the date of its copy.
    QSet<QString> colonnes = {QStringLiteral("Systeme.Version de la base"),
                              QStringLiteral("Systeme.date_derniere_sauvegarde"),
                              QStringLiteral("Systeme.date_dernier_compactage")};
    for (const MajDb::Etape& e : MajDb::etapes()) {
        if (Schema::versionAtteinte(version, e.seuil))
            continue;
        for (const MajDb::Remplissage& r : e.remplissages)
            colonnes << r.table + QLatin1Char('.') + r.colonne;
        if (e.particularite == MajDb::Particularite::GradesOrphelins)
            colonnes << QStringLiteral("Personnel.Grade");
        if (e.particularite == MajDb::Particularite::ColonnesManquantes)
            colonnes << QStringLiteral("Personnel.Rattachement");
    }
    return colonnes;
}

// A value as the file held it against the value stored for it.
bool memeValeur(const QVariant& source, const QVariant& stockee) {
    if (!source.isValid() || (source.typeId() == QMetaType::QString && source.toString().isEmpty()))
        return stockee.isNull() || stockee.toString().isEmpty();
    switch (source.typeId()) {
    case QMetaType::Bool:
        return ValeursBase::booleen(stockee) == source.toBool();
    case QMetaType::QDateTime: {
        const QDateTime d = source.toDateTime();
        return ValeursBase::dateHeure(stockee) ==
               QDateTime(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second()));
    }
    case QMetaType::Float:
        return stockee.toDouble() == static_cast<double>(source.toFloat());
    case QMetaType::QString:
        return stockee.toString() == source.toString();
    default:
        return stockee.toDouble() == source.toDouble();
    }
}

} // namespace

// Every value of every row of the file is in the base, except where a step
// fills it, as the file held it.
TEST(ImportAccess, LignesDuFichierValeurPourValeur) {
    for (const char* fichier : {"lgr-1.0.mdb", "lgr-3.7-grade-orphelin.mdb", "lgr-6.11.mdb",
                                "lgr-9.2.mdb", "lgr-10.1.mdb"}) {
        SCOPED_TRACE(fichier);
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        const ImportAccess::Bilan bilan = ImportAccess::importer(fixture(fichier), cible);
        const QSet<QString> ecrites = ecritesParLesEtapes(bilan.versionSource);
        LectureAccess lecture(fixture(fichier));
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("valeurs"));
            for (const QString& table : lecture.tables()) {
                const QList<LectureAccess::Colonne> colonnes = lecture.colonnes(table);
                const QList<QVariantList> lignesSource = lecture.lignes(table);
                for (int i = 0; i < colonnes.size(); ++i) {
                    const QString nom = colonnes[i].nom;
                    if (ecrites.contains(table + QLatin1Char('.') + nom) ||
                        !Sql::colonnes(db, table).contains(nom, Qt::CaseInsensitive))
                        continue;
                    QSqlQuery q = Sql::executer(
                        db, QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid").arg(nom, table));
                    for (const QVariantList& ligne : lignesSource) {
                        ASSERT_TRUE(Sql::suivant(q));
                        EXPECT_TRUE(memeValeur(ligne[i], q.value(0)))
                            << (table + QLatin1Char('.') + nom).toStdString() << " : "
                            << ligne[i].toString().toStdString() << " / "
                            << q.value(0).toString().toStdString();
                    }
                }
            }
        }
        Connexion::fermer(QStringLiteral("valeurs"));
    }
}

// The person whose grade no longer existed gets the first grade.
TEST(ImportAccess, GradeOrphelinRattache) {
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
    ImportAccess::importer(fixture("lgr-3.7-grade-orphelin.mdb"), cible);
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("orphelin"));
        EXPECT_EQ(
            Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM Personnel LEFT JOIN Grade ON "
                                           "Personnel.Grade = Grade.[Code grade] WHERE "
                                           "Grade.[Code grade] Is Null"))
                .toInt(),
            0);
        EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM Personnel WHERE Grade = "
                                                 "(SELECT Min([Code grade]) FROM Grade)"))
                          .toInt() > 0,
                  true);
    }
    Connexion::fermer(QStringLiteral("orphelin"));
}

// An archive of the file's year, alone in the folder.
TEST(ImportAccess, ArchiveDeLAnnee) {
    QTemporaryDir dossier;
    ImportAccess::Options options;
    options.archive = true;
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(fixture("lgr-9.2.mdb"), dossier.path(), options);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(bilan.fichier).fileName()});
    EXPECT_TRUE(QFileInfo(bilan.fichier).fileName().startsWith(QStringLiteral("lgr.20")));
}

// What cannot be imported is refused with nothing left behind.
TEST(ImportAccess, RefusSansRienLaisser) {
    QTemporaryDir dossier;
    const QString texte = dossier.filePath(QStringLiteral("texte.mdb"));
    {
        QFile f(texte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ceci n'est pas une base");
    }
    const QString tronque = dossier.filePath(QStringLiteral("tronque.mdb"));
    {
        QFile source(fixture("lgr-6.11.mdb"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(tronque);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.read(100000));
    }
    QFile(dossier.filePath(QStringLiteral("lgr.611"))).open(QIODevice::WriteOnly);
    const struct {
        const char* nom;
        QString source;
        QString cible;
    } cas[] = {
        {"pas une base Access", texte, dossier.filePath(QStringLiteral("a.mdb"))},
        {"fichier tronqué", tronque, dossier.filePath(QStringLiteral("b.mdb"))},
        {"fichier absent", dossier.filePath(QStringLiteral("absent.mdb")),
         dossier.filePath(QStringLiteral("c.mdb"))},
        {"destination existante", fixture("lgr-10.1.mdb"), texte},
        {"copie de la chaîne existante", fixture("lgr-6.11.mdb"),
         dossier.filePath(QStringLiteral("lgr.mdb"))},
    };
    const QStringList avant =
        QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_THROW(ImportAccess::importer(c.source, c.cible), LogeraError);
        EXPECT_EQ(
            QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            avant);
    }
}

namespace {

// A copy of a shared fixture in `dossier`, to be changed by the test.
QString copieFixture(const QTemporaryDir& dossier, const char* nom) {
    return RetoucheAccess::copier(fixture(nom), dossier.filePath(QStringLiteral("source.mdb")));
}

// The files of `dossier`, hidden ones included.
QStringList contenu(const QString& dossier) {
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The description of the refusal of the import of `source` into `dossier`,
// which must be left as it was.
QString refus(const QString& source, const QString& dossier,
              const QString& nom = QStringLiteral("lgr.mdb")) {
    const QStringList avant = contenu(dossier);
    try {
        ImportAccess::importer(source, QDir(dossier).filePath(nom));
    } catch (const LogeraError& e) {
        EXPECT_EQ(contenu(dossier), avant);
        return e.description();
    }
    ADD_FAILURE() << "importé sans refus";
    return {};
}

struct Sortie {
    int code;
    QString texte;
    QString erreurs;
};

Sortie cli(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(LOGERA_CLI), arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// A file whose Systeme row says another version than its tables show is
// refused before anything is written, both versions named: its rows copied
// at the version it says would lose the columns of the other (payments
// among them) and have the steps fill them again with defaults.
TEST(ImportAccess, VersionContrediteParLesTablesRefusee) {
    const struct {
        const char* fichier;
        double vraie;
        double dite;
        const char* nommees[2];
    } cas[] = {
        {"lgr-10.1.mdb", 10.1, 1.0, {"1.0", "10.1.0"}},
        {"lgr-10.1.mdb", 10.1, 6.11, {"6.1.1", "10.1.0"}},
        {"lgr-9.2.mdb", 9.2, 10.1, {"10.1.0", "9.2.0"}},
        // No column came with 6.1.1: the tables show 6.1.
        {"lgr-6.11.mdb", 6.11, 10.2, {"10.2.0", "6.1"}},
        {"lgr-1.0.mdb", 1.0, 3.7, {"3.7", "1.0"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.fichier) + " dit " + std::to_string(c.dite));
        QTemporaryDir dossier;
        QTemporaryDir cible;
        const QString source = copieFixture(dossier, c.fichier);
        RetoucheAccess::changerVersion(source, c.vraie, c.dite);
        const QString texte = refus(source, cible.path());
        for (const char* version : c.nommees)
            EXPECT_TRUE(texte.contains(QStringLiteral("version %1").arg(QLatin1String(version))))
                << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Rien n'a été importé"))) << texte.toStdString();
    }
}

// A version no release ever wrote is "inconnue", whatever the number, with
// the version the tables show.
TEST(ImportAccess, VersionInconnueRefusee) {
    for (const double dite : {0.0, -1.0, std::nan(""), 0.5, 1.2, 6.3, 6.15, 10.15}) {
        SCOPED_TRACE(dite);
        QTemporaryDir dossier;
        QTemporaryDir cible;
        const QString source = copieFixture(dossier, "lgr-10.1.mdb");
        RetoucheAccess::changerVersion(source, 10.1, dite);
        const QString texte = refus(source, cible.path());
        EXPECT_TRUE(texte.contains(QStringLiteral("version inconnue"))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("version 10.1.0"))) << texte.toStdString();
    }
}

// A 10.1 file saying 0 through the command line: refused, exit 1, French.
TEST(ImportAccess, VersionContrediteEnLigneDeCommande) {
    QTemporaryDir dossier;
    const QString source = copieFixture(dossier, "lgr-10.1.mdb");
    RetoucheAccess::changerVersion(source, 10.1, 0.0);
    const Sortie s =
        cli({QStringLiteral("import-access"), source, dossier.filePath(QStringLiteral("lgr.mdb"))});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("version inconnue"))) << s.erreurs.toStdString();
    EXPECT_FALSE(s.texte.contains(QStringLiteral("Non repris")));
    EXPECT_FALSE(QFileInfo::exists(dossier.filePath(QStringLiteral("lgr.mdb"))));
}

// Only the steps that recalculate recalculate: a value a user saved on a
// record of a 9.2 or 10.1 file comes in as it was; a file that goes through
// the steps 4.0 to 7.2.0 has its records computed again.
TEST(ImportAccess, SeulesLesEtapesQuiRecalculentRecalculent) {
    const struct {
        const char* fichier;
        qint32 personne;
        bool recalculee;
    } cas[] = {{"lgr-10.1.mdb", 30, false}, {"lgr-9.2.mdb", 31, false}, {"lgr-6.11.mdb", 20, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        QTemporaryDir dossier;
        const QString source = copieFixture(dossier, c.fichier);
        RetoucheAccess::ecrireValeur(
            source, QStringLiteral("Personnel"), QStringLiteral("Code personnel"), c.personne,
            QStringLiteral("Attribut"), RetoucheAccess::octetsDouble(1234.5));
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        ImportAccess::importer(source, cible, avecRecalcul());
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("attribut"));
            const double attribut =
                Sql::valeur(db,
                            QStringLiteral("SELECT Attribut FROM Personnel WHERE [Code "
                                           "personnel] = ?"),
                            {c.personne})
                    .toDouble();
            EXPECT_EQ(attribut != 1234.5, c.recalculee) << attribut;
        }
        Connexion::fermer(QStringLiteral("attribut"));
    }
}

// A record without Début stops the recalculation as it does for every run,
// nothing of it written; the import still ends, and says which record to
// complete, in its summary and on the command line.
TEST(ImportAccess, FicheSansDebutNeBloquePasLImport) {
    QTemporaryDir dossier;
    const QString source = copieFixture(dossier, "lgr-6.11.mdb");
    RetoucheAccess::annulerValeur(source, QStringLiteral("Personnel"),
                                  QStringLiteral("Code personnel"), 20, QStringLiteral("Début"));
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(source, dossier.filePath(QStringLiteral("lgr.mdb")), avecRecalcul());
    ASSERT_EQ(bilan.fichesACompleter.size(), 1);
    EXPECT_TRUE(bilan.fichesACompleter.first().startsWith(QStringLiteral("Début manquant pour")));
    EXPECT_TRUE(bilan.fichesACompleter.first().contains(QStringLiteral("(code 20)")));

    QTemporaryDir autre;
    const Sortie s =
        cli({QStringLiteral("import-access"), source, autre.filePath(QStringLiteral("lgr.mdb"))});
    EXPECT_EQ(s.code, 0) << s.erreurs.toStdString();
    EXPECT_TRUE(s.texte.contains(QStringLiteral("Fiches à compléter"))) << s.texte.toStdString();
    EXPECT_TRUE(s.texte.contains(QStringLiteral("(code 20)"))) << s.texte.toStdString();
    EXPECT_TRUE(QFileInfo::exists(autre.filePath(QStringLiteral("lgr.mdb"))));
}

namespace {

// The code the next person, or the next rent invoice, is given.
qint64 prochainNumero(const QSqlDatabase& db, const char* table) {
    if (qstrcmp(table, "Personnel") == 0)
        Sql::executer(db, QStringLiteral("INSERT INTO Personnel (Nom) VALUES ('Nouveau')"));
    else
        Sql::executer(db, QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture]) VALUES "
                                         "('nouvelle')"));
    return Sql::valeur(
               db, QStringLiteral("SELECT Max(%1) FROM %2")
                       .arg(qstrcmp(table, "Personnel") == 0 ? QStringLiteral("[Code personnel]")
                                                             : QStringLiteral("[Numero Auto]"),
                            qstrcmp(table, "Personnel") == 0 ? QStringLiteral("Personnel")
                                                             : QStringLiteral("[Factures loyer]")))
        .toLongLong();
}

} // namespace

// Numbers go on above the highest the Access file ever gave: its counter
// (rows deleted since), or a meter row of a person since deleted; the
// steps that make tables anew keep them. A person has one meter row.
TEST(ImportAccess, LesCompteursContinuentOuAccessLesALaisses) {
    const struct {
        const char* nom;
        const char* fichier;
        const char* table;
        qint32 compteur;   // 0: left as it is
        qint32 releveMort; // 0: none; else a meter row of this code (person 68's moved)
        qint64 attendu;
    } cas[] = {
        {"compteur des personnes", "lgr-10.1.mdb", "Personnel", 90, 0, 91},
        {"compteur des factures", "lgr-10.1.mdb", "Factures loyer", 500, 0, 501},
        {"compteur à travers toutes les étapes", "lgr-1.0.mdb", "Personnel", 90, 0, 91},
        {"relevé d'une personne supprimée", "lgr-10.1.mdb", "Personnel", 0, 95, 96},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir dossier;
        const QString source = copieFixture(dossier, c.fichier);
        if (c.compteur)
            RetoucheAccess::changerCompteur(source, QString::fromUtf8(c.table), c.compteur);
        if (c.releveMort)
            RetoucheAccess::ecrireValeur(
                source, QStringLiteral("Consommations"), QStringLiteral("Code personnel"), 62,
                QStringLiteral("Code personnel"), RetoucheAccess::octetsLong(c.releveMort));
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        ImportAccess::importer(source, cible);
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("compteurs"));
            EXPECT_EQ(prochainNumero(db, c.table), c.attendu);
            EXPECT_THROW(Sql::executer(db, QStringLiteral("INSERT INTO Consommations ([Code "
                                                          "personnel]) SELECT Min([Code "
                                                          "personnel]) FROM Consommations")),
                         LogeraError);
        }
        Connexion::fermer(QStringLiteral("compteurs"));
    }
}

// A single-precision value comes in as the file holds it, every digit.
TEST(ImportAccess, ValeursSimplesExactes) {
    QTemporaryDir dossier;
    const QString source = copieFixture(dossier, "lgr-10.1.mdb");
    RetoucheAccess::ecrireValeur(source, QStringLiteral("Personnel"),
                                 QStringLiteral("Code personnel"), 54, QStringLiteral("Prix_eau_2"),
                                 RetoucheAccess::octetsSimple(1.16666663f));
    const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
    ImportAccess::importer(source, cible);
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("simple"));
        const double prix =
            Sql::valeur(db, QStringLiteral("SELECT Prix_eau_2 FROM Personnel WHERE [Code "
                                           "personnel] = 54"))
                .toDouble();
        EXPECT_EQ(QString::number(prix, 'g', 9), QStringLiteral("1.16666663"));
    }
    Connexion::fermer(QStringLiteral("simple"));
}

// A file cut short is refused in one French sentence: none of the Access
// library's own lines reaches the terminal.
TEST(ImportAccess, FichierTronqueSansMessageAnglais) {
    QTemporaryDir dossier;
    const QString tronque = dossier.filePath(QStringLiteral("tronque.mdb"));
    {
        QFile source(fixture("lgr-10.1.mdb"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(tronque);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.read(40 * 4096));
    }
    const Sortie s = cli(
        {QStringLiteral("import-access"), tronque, dossier.filePath(QStringLiteral("lgr.mdb"))});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("endommagé"))) << s.erreurs.toStdString();
    for (const char* anglais : {"offset", "EOF", "Unable", "Permission", "warning", "Error"})
        EXPECT_FALSE(s.erreurs.contains(QLatin1String(anglais), Qt::CaseInsensitive) ||
                     s.texte.contains(QLatin1String(anglais), Qt::CaseInsensitive))
            << anglais << " : " << s.erreurs.toStdString();
}

// The folder of an import killed half-way goes at the next start on that
// folder, as long as its process is gone.
TEST(ImportAccess, AtelierAbandonneRetireAuDemarrage) {
    QProcess fini;
    fini.start(QStringLiteral("true"));
    ASSERT_TRUE(fini.waitForFinished());
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
    ImportAccess::importer(fixture("lgr-10.1.mdb"), cible);
    const QString abandonne =
        dossier.filePath(QStringLiteral(".import-%1-Ab12Cd").arg(fini.processId()));
    ASSERT_TRUE(QDir().mkpath(abandonne));
    QFile(abandonne + QStringLiteral("/lgr.mdb")).open(QIODevice::WriteOnly);
    {
        const QSqlDatabase db =
            MajBase::ouvrirBase({QStringLiteral("QSQLITE"), cible}, QStringLiteral("demarrage"),
                                MajBase::Anciennes::AMettreAJour);
        EXPECT_FALSE(QFileInfo::exists(abandonne));
    }
    Connexion::fermer(QStringLiteral("demarrage"));
}

// A second import into a folder that holds the copy an earlier one left
// says what to do, and leaves the folder as it was.
TEST(ImportAccess, DeuxiemeImportDansLeMemeDossier) {
    QTemporaryDir dossier;
    const ImportAccess::Bilan premier =
        ImportAccess::importer(fixture("lgr-9.2.mdb"), dossier.filePath(QStringLiteral("lgr.mdb")));
    ASSERT_FALSE(premier.copie.isEmpty());
    const QString texte =
        refus(fixture("lgr-9.2.mdb"), dossier.path(), QStringLiteral("autre.mdb"));
    EXPECT_TRUE(texte.contains(QFileInfo(premier.copie).fileName())) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Choisissez un autre dossier, ou retirez-en")))
        << texte.toStdString();
}

// What the steps fill, against values read by hand in the Access file of
// version 1.0 (mdb-export): kept where the file had them, the step's value
// where it had none.
TEST(ImportAccess, RemplissagesDesEtapesSurLeFichierLePlusAncien) {
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
    ImportAccess::importer(fixture("lgr-1.0.mdb"), cible);
    const struct {
        const char* sql;
        const char* attendu;
    } cas[] = {
        {"SELECT Radiateur FROM Personnel WHERE [Code personnel] IN (32, 33, 34, 38) ORDER BY "
         "[Code personnel]",
         "5\n7\n6\n6"},
        {"SELECT Count(*) FROM Personnel WHERE [Autres prestations] <> 0 OR [Chauffage Prorata] "
         "Is Null OR Charge <> 0 OR Nombre_piece <> 1 OR Tranche_salaire <> 1 OR Rattachement "
         "<> 'Etat' OR Date_entree_lieux <> #09/01/2005#",
         "0"},
        {"SELECT [Libelle charge], [Montant charge], Total, Date_limite_paiement, "
         "Adresse_appartement, Adresse_appartement_complement, Adresse_appartement_cp, "
         "Adresse_appartement_ville FROM [Factures loyer] WHERE [Numero facture] = '1-1'",
         "Avance sur charge|0|698.1699829101562|2002-02-01|4, place de l'Église|Null|25300|"
         "Pontarlier"},
        {"SELECT DISTINCT type_logement FROM Grade", "CNAS"},
        {"SELECT [Libelle charge], Libelle_eau, Libelle_eau_2, Intervalle_facturation, "
         "Forfait_annuel_evaluation FROM Constantes",
         "Avance sur charge|Eau froide|Eau chaude|Mensuel|492"},
        {"SELECT Count(*) FROM Consommations WHERE Edf_hc_ancien_index <> 0 OR "
         "Edf_hc_nouvel_index <> 0",
         "0"},
    };
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("remplissages"));
        for (const auto& c : cas) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(lignes(db, QString::fromUtf8(c.sql)).join(u'\n').toStdString(),
                      std::string(c.attendu));
        }
    }
    Connexion::fermer(QStringLiteral("remplissages"));
}
