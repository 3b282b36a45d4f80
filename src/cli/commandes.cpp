/*
 * Verbs that create a base, describe it, run its calculations, invoice a rent, produce reports,
 * and record headcounts or settings. Each checks its command line first, ending in usage or a
 * LogeraError, and then mostly does its work in a lambda that surLaBase runs on an open
 * connection. The currency symbol is session state, so verbs that need it call appliquerSymbole
 * before that work. Batch calculations give back a BilanTraitement, and interrompu turns a stopped
 * one into the exception that ends the verb.
 */
#include "commandes.h"

#include "arguments.h"

#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/datasource.h"
#include "db/dbvalues.h"
#include "db/majbase.h"
#include "db/schemadef.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "demo/demodata.h"
#include "headcount/effectifpondere.h"
#include "invoicing/creationfactureloyer.h"
#include "invoicing/nb2mot.h"
#include "invoicing/numerotation.h"
#include "reference/constantes.h"
#include "reports/documentetat.h"
#include "reports/exportetat.h"
#include "reports/rendu/miseenpage.h"
#include "reports/valeursnommees.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>

namespace Commandes {

namespace {

// The demo's invoices are written in the installation's currency. The file
// appears only once its data are complete.
void creerDemo(const QString& chemin, int personnes, int annee, QTextStream& sortie) {
    // Empty arguments carry no --symbole, so the symbol comes from the installation or the locale.
    // It is set before the data are made because it belongs to the session, not to the call that
    // creates them.
    appliquerSymbole({});
    CreationBase::creerFichier(chemin, {annee, {}, {}}, [&](const QSqlDatabase& db) {
        // The third value is the seed, taken from a default-built Options so that its value is not
        // repeated here.
        DonneesDemo::creer(db, {personnes, annee, DonneesDemo::Options().graine});
    });
    sortie << QStringLiteral("Base de démonstration créée : %1 (%2 personnes)\n")
                  .arg(chemin)
                  .arg(personnes);
}

} // namespace

int init(const QStringList& arguments, QTextStream& sortie) {
    const Arguments a =
        analyser(arguments, {QStringLiteral("--annee"), QStringLiteral("--serveur")});
    const QString serveur = a.options.value(QStringLiteral("--serveur"));
    // Counts the targets, which must come to exactly one: a path alone gives 1 + 0 and --serveur
    // alone 0 + 1, while both give 2 and neither gives 0, which show the usage. An empty --serveur
    // value counts as absent.
    if (a.positionnels.size() + (serveur.isEmpty() ? 0 : 1) != 1)
        usage(QStringLiteral("init CHEMIN|--serveur URI [--annee AAAA]"));
    const QString cible = serveur.isEmpty() ? a.positionnels[0] : serveur;
    const SourceDonnees source = SourceDonnees::depuisArgument(cible);
    // depuisArgument reads file paths too. Without this test, a path given to --serveur would go
    // on to creerFichier and make a local file.
    if (!serveur.isEmpty() && !source.serveur())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("--serveur attend l'adresse d'un serveur PostgreSQL "
                                         "(postgresql://…), non « %1 ».")
                              .arg(serveur));
    // Year 0 stands for "not given" and is passed on as it is.
    const CreationBase::Installation installation{annee(a, QStringLiteral("--annee"), 0), {}, {}};
    if (source.serveur())
        CreationBase::creerSurServeur(source, installation);
    else
        CreationBase::creerFichier(source.fichier, installation);
    sortie << QStringLiteral("Base créée : %1 (version %2)\n")
                  .arg(source.designation(), QString::number(Schema::VersionCourante));
    return 0;
}

int demo(const QStringList& arguments, QTextStream& sortie) {
    const Arguments a =
        analyser(arguments, {QStringLiteral("--persons"), QStringLiteral("--annee")});
    if (a.positionnels.size() != 1)
        usage(QStringLiteral("demo CHEMIN [--persons N] [--annee AAAA]"));
    // Both options are read before creerDemo is entered, so a refused number stops the verb before
    // any file is created. Without options the call is for 60 persons and year 0.
    creerDemo(a.positionnels[0], entier(a, QStringLiteral("--persons"), 60, 1),
              annee(a, QStringLiteral("--annee"), 0), sortie);
    return 0;
}

int info(const QStringList& arguments, QTextStream& sortie) {
    const Arguments a = analyser(arguments, {});
    if (a.positionnels.size() != 1)
        usage(QStringLiteral("info CHEMIN"));
    // The same name opens and closes the connection, on the normal path and in the catch.
    const QString nom = QStringLiteral("info");
    try {
        QSqlDatabase db = ouvrirBase(a.positionnels[0], nom);
        // No value means that the base holds no version, shown as "(vide)".
        const std::optional<double> v = MajBase::version(db);
        sortie << QStringLiteral("Fichier : %1\n").arg(a.positionnels[0]);
        sortie << QStringLiteral("Version de la base : %1\n")
                      .arg(v ? QString::number(*v) : QStringLiteral("(vide)"));
        sortie << QStringLiteral("Année en cours : %1\n")
                      .arg(Sql::valeur(db, QStringLiteral("Select Annee_en_cours from Constantes"))
                               .toString());
        for (const Schema::TableDef& t : Schema::tables()) {
            // Counting the rows of a table that is absent would be an SQL error, so tables of the
            // schema that this base lacks are left out of the list.
            if (!Sql::tableExiste(db, t.nom))
                continue;
            // The brackets around the name are needed because table names may hold spaces, as
            // "Factures loyer" does.
            sortie << QStringLiteral("%1 : %2\n")
                          .arg(t.nom,
                               Sql::valeur(
                                   db,
                                   QStringLiteral("Select count(*) as Total from [%1]").arg(t.nom))
                                   .toString());
        }
        // Qt wants no QSqlDatabase copy left in use when its connection is removed, so the handle
        // is emptied before fermer. On an exception, `db` is already destroyed by the time the
        // catch runs.
        db = QSqlDatabase();
        Connexion::fermer(nom);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    return 0;
}

namespace {

// A run that stopped on a person: the one message that ends the job.
[[noreturn]] void interrompu(const QString& travail, const Declarations::BilanTraitement& b,
                             const QString& rien) {
    // The person is named only when the run knows one. With "Recalcul interrompu" and person X the
    // message starts "Recalcul interrompu à la fiche de X : "; without a person it goes straight
    // from the job to the colon.
    const QString ou =
        b.personne.isEmpty() ? QString() : QStringLiteral(" à la fiche de ") + b.personne;
    throw LogeraError(NumeroErreur::Generique, QStringLiteral("%1%2 : %3").arg(travail, ou, rien));
}

} // namespace

int recalc(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("recalc CHEMIN"), [&](const QSqlDatabase& db) {
        const Declarations::BilanTraitement b = Declarations::recalculerTout(db);
        // The message promises that no record was changed, which rests on recalculerTout keeping
        // nothing of a stopped run. A change there that saves records one by one would make this
        // text untrue.
        if (b.interrompu)
            interrompu(QStringLiteral("Recalcul interrompu"), b,
                       QStringLiteral("aucune fiche n'a été modifiée."));
        sortie << QStringLiteral("Recalcul terminé : %1 fiches.\n").arg(b.traites);
        return 0;
    });
}

int reviserLoyers(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("revise-rents CHEMIN"), [&](const QSqlDatabase& db) {
        const Declarations::BilanTraitement b = Declarations::Revision_loyer(db);
        if (b.interrompu)
            interrompu(QStringLiteral("Révision des loyers interrompue"), b,
                       QStringLiteral("aucun loyer n'a été modifié."));
        // Writes the bare count on a line of its own, unlike the sentence recalc prints; Qt::endl
        // also flushes the stream.
        sortie << b.traites << Qt::endl;
        return 0;
    });
}

int premierDemarrage(const QStringList& arguments, QTextStream& sortie) {
    const Arguments a = analyser(arguments, {QStringLiteral("--persons")});
    if (!a.positionnels.isEmpty())
        usage(QStringLiteral("first-run [--persons N]"));
    // Only a fresh installation gets demo data: a configured source is left
    // alone, even when its file is missing.
    const QString chemin = Configuration::fichierParDefaut();
    // Either condition is enough to stop: a configured source whose file is missing, or a file
    // already at the default place without any configuration. Finding one is not an error, so the
    // verb still returns 0.
    if (Configuration::sourceLogeraConfiguree() || QFileInfo::exists(chemin)) {
        sortie << QStringLiteral("Source de données déjà en place : %1\n")
                      .arg(Configuration::sourceLogera().fichier);
        return 0;
    }
    // Year 0 is what demo also passes when --annee is not given.
    creerDemo(chemin, entier(a, QStringLiteral("--persons"), 60, 1), 0, sortie);
    return 0;
}

int enLettres(const QStringList& arguments, QTextStream& sortie) {
    // Negative amounts come after "--", where nothing is read as an option.
    const qsizetype fin = arguments.indexOf(QStringLiteral("--"));
    // Only what stands before "--" is analysed. For "12 -- -5", `fin` is 1: the analysed part is
    // "12", the rest from index 2 is "-5", and the amounts become 12 then -5. Without "--", `fin`
    // is -1 and the whole list is analysed.
    const Arguments a =
        analyser(fin < 0 ? arguments : arguments.first(fin), {QStringLiteral("--symbole")});
    const QStringList montants = fin < 0 ? a.positionnels : a.positionnels + arguments.mid(fin + 1);
    if (montants.isEmpty())
        usage(QStringLiteral("words [--symbole SYMBOLE] [--] MONTANT…"));
    // Must come before the loop, which reads the symbol back from the session for each amount.
    appliquerSymbole(a);
    // Every amount is checked before the first line is written.
    QStringList lignes;
    for (const QString& m : montants)
        lignes << Declarations::montantEnLettres(montant(m), Session::courante().Symbole_monnaie);
    for (const QString& ligne : lignes)
        sortie << ligne << u'\n';
    return 0;
}

// Creates one rent invoice for one person and one period, then prints the stored row. Everything
// that can be refused from the command line alone is refused before the base is opened.
int factureLoyer(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("invoice-rent CHEMIN --person CODE --period INDICE "
                                              "[--number NUMERO] [--symbole SYMBOLE] [--encore]");
    const QString encore = QStringLiteral("--encore");
    const Arguments a = analyser(arguments,
                                 {QStringLiteral("--person"), QStringLiteral("--period"),
                                  QStringLiteral("--number"), QStringLiteral("--symbole")},
                                 {encore});
    if (a.positionnels.size() != 1 || !a.options.contains(QStringLiteral("--person")) ||
        !a.options.contains(QStringLiteral("--period")))
        usage(usageVerbe);
    // The default 0 is not reached, since the test above requires both options; the minimum of 1
    // refuses zero and negative codes.
    const int code = entier(a, QStringLiteral("--person"), 0, 1);
    const int indice = entier(a, QStringLiteral("--period"), 0, 1);
    Facturation::Proprietes_facture options;
    if (a.options.contains(QStringLiteral("--number"))) {
        // A number typed by hand also turns automatic numbering off. The same options then go to
        // numeroIndividuel and to creerFactureLoyer, so both see the same choice.
        options.Numerotation_automatique = false;
        options.Numero_manuel = a.options.value(QStringLiteral("--number"));
    }
    appliquerSymbole(a);
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        // The check and the creation together: no other program can add the
        // period's invoice in between.
        Transaction transaction(db);
        // A second invoice for the same period is made only on purpose.
        if (!a.drapeaux.contains(encore) && Declarations::factureLoyerExiste(db, code, indice))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La personne %1 a déjà une facture de loyer pour la "
                                             "période %2 ; rien n'a été créé. Ajoutez --encore "
                                             "pour en créer une autre.")
                                  .arg(code)
                                  .arg(indice));
        // Taken inside the transaction, so that the number and the invoice that bears it are
        // settled by the same commit.
        const QString numero =
            Facturation::numeroIndividuel(db, options, Facturation::FamilleFacture::Loyer, indice);
        const std::optional<qint64> cle = Declarations::creerFactureLoyer(
            db, code, indice, numero, options, QDate::currentDate());
        // No key means that no person has this code. Throwing here leaves before valider, so the
        // transaction is not committed.
        if (!cle)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Aucune personne ne porte le code %1.").arg(code));
        // The invoice is final from here on: an error while reading the row back below would no
        // longer undo it.
        transaction.valider();
        QSqlQuery q = Sql::executer(
            db, QStringLiteral("SELECT * FROM [Factures loyer] WHERE [Numero Auto]=?"), {*cle});
        // The query must stand on a row before record() can give its values; the key just returned
        // selects the new invoice.
        Sql::suivant(q);
        const QSqlRecord ligne = q.record();
        // Goes through the columns as the query returns them, so a column added to the table is
        // printed without a change here.
        for (int i = 0; i < ligne.count(); ++i)
            sortie << ligne.fieldName(i) << QStringLiteral(" : ") << ligne.value(i).toString()
                   << u'\n';
        return 0;
    });
}

namespace {

// Takes every "OPTION NOM=VALEUR" out of the arguments (the option may
// repeat) into `valeurs`; gives back the rest.
QStringList affectations(const QStringList& arguments, const QString& option,
                         QMap<QString, QString>& valeurs) {
    QStringList reste;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            reste << arguments[i];
            continue;
        }
        // The ++i consumes the assignment, so it does not end up in `reste`. When the option is
        // the last argument, the empty string leads to the refusal below.
        const QString affectation = i + 1 < arguments.size() ? arguments[++i] : QString();
        const qsizetype egal = affectation.indexOf(u'=');
        // Refuses a text without "=" (-1) and one that starts with it (0). "NOM=" is accepted and
        // gives an empty value.
        if (egal <= 0)
            throw LogeraError(NumeroErreur::Generique,
                              option + QStringLiteral(" attend NOM=VALEUR."));
        // The first "=" separates, so "NOM=a=b" gives the name "NOM" and the value "a=b". The name
        // is trimmed, while the value keeps its spaces.
        const QString nom = affectation.left(egal).trimmed();
        // QMap tells upper from lower case, so insert alone would keep "Taux" and "taux" as two
        // entries. The keys are compared one by one to refuse the second. Callers run this before
        // opening the base, which is why the message can say that nothing was changed.
        for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
            if (it.key().compare(nom, Qt::CaseInsensitive) == 0)
                throw LogeraError(NumeroErreur::Generique,
                                  QStringLiteral("%1 : « %2 » est donné deux fois ; rien n'a été "
                                                 "modifié.")
                                      .arg(option, nom));
        valeurs.insert(nom, affectation.mid(egal + 1));
    }
    return reste;
}

} // namespace

int rapport(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe =
        QStringLiteral("report CHEMIN NUMERO [--formule TEXTE] [--valeur NOM=VALEUR]... "
                       "[--pdf FICHIER] [--xlsx FICHIER] [--csv FICHIER]");
    Etats::DemandeEtat demande;
    // --valeur may repeat, which the one-value-per-name map of Arguments cannot hold; affectations
    // therefore takes these out before analyser sees the list.
    const Arguments a =
        analyser(affectations(arguments, QStringLiteral("--valeur"), demande.valeurs),
                 {QStringLiteral("--formule"), QStringLiteral("--pdf"), QStringLiteral("--xlsx"),
                  QStringLiteral("--csv")});
    // The printed report, its records as spreadsheets, or both.
    QList<std::pair<QString, ExportTableur::Format>> tableurs;
    // The files are written in the order of this list, xlsx before csv, whatever the order on the
    // command line.
    for (const auto& [option, format] :
         {std::pair(QStringLiteral("--xlsx"), ExportTableur::Format::Xlsx),
          std::pair(QStringLiteral("--csv"), ExportTableur::Format::Csv)})
        if (a.options.contains(option))
            tableurs.append({a.options.value(option), format});
    // At least one output must be asked for, a PDF or a spreadsheet; otherwise the run would have
    // nothing to write.
    if (a.positionnels.size() != 2 ||
        (!a.options.contains(QStringLiteral("--pdf")) && tableurs.isEmpty()))
        usage(usageVerbe);
    // toInt gives 0 for unreadable text, so only `ok` tells it from a typed 0.
    bool ok = false;
    demande.numero = a.positionnels[1].toInt(&ok);
    if (!ok)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Numéro d'état invalide : « %1 » (de 1 à %2).")
                              .arg(a.positionnels[1])
                              .arg(Etats::NombreEtats));
    demande.formule = a.options.value(QStringLiteral("--formule"));
    const QString pdf = a.options.value(QStringLiteral("--pdf"));
    appliquerSymbole(a);
    return surLaBase({a.positionnels[0]}, usageVerbe, [&](const QSqlDatabase& db) {
        // The advances the report prints, as the menu brings them up to date.
        if (Etats::avancesAvant(demande.numero)) {
            // Runs before any output, so that the spreadsheets and the PDF both read the updated
            // advances, and a stopped calculation leaves no file from this run.
            const Declarations::BilanTraitement b = Declarations::Calcul_avance_charge_total(db);
            if (b.interrompu)
                interrompu(QStringLiteral("Calcul des avances sur charges"), b,
                           QStringLiteral("l'état n'est pas imprimé."));
        }
        // Here demande.valeurs still holds only the values typed with --valeur; the program's own
        // are added further down, for the PDF alone.
        for (const auto& [fichier, format] : tableurs) {
            Etats::exporterLignes(db, demande, fichier, format);
            sortie << QStringLiteral("Données écrites : %1\n").arg(fichier);
        }
        if (pdf.isEmpty())
            return 0;
        // The run's values as the program sets them, then those given here.
        const QMap<QString, QString> donnees = demande.valeurs;
        demande.valeurs = Etats::valeursNommees(db, demande.numero);
        // Inserting a map replaces the values of keys already there, so the typed ones win: a
        // program value of 1 and a typed value of 2 under the same name give 2. Swapping the two
        // steps would lose what the user typed.
        demande.valeurs.insert(donnees);
        const Etats::DocumentEtat document = Etats::composerEnParties(db, demande);
        Etats::ecrirePdf(document, pdf);
        sortie << QStringLiteral("État écrit : %1\n").arg(pdf);
        return 0;
    });
}

int effectifPondere(const QStringList& arguments, QTextStream& sortie) {
    using EffectifPondere::Categorie;
    const QString usageVerbe = QStringLiteral(
        "headcount CHEMIN --etablissement CODE [--total N] [--interne N] [--interne-autre N] "
        "[--demi N] [--demi-autre N] [--industriel N] [--agricole N] [--special N]");
    // Each count's option is its column's name in lower case, hyphenated.
    const auto option = [](const Categorie& c) {
        // A column called "Demi autre" gives "--demi-autre". Renaming a column therefore renames
        // its option, while the usage text above is written by hand and must follow.
        return QStringLiteral("--") + c.colonne.toLower().replace(u' ', u'-');
    };
    const QString etablissement = QStringLiteral("--etablissement");
    QStringList options = {etablissement};
    for (const Categorie& c : EffectifPondere::categories())
        options << option(c);
    const Arguments a = analyser(arguments, options);
    if (a.positionnels.size() != 1 || !a.options.contains(etablissement))
        usage(usageVerbe);
    const int code = entier(a, etablissement, 0, 1);
    // Every count given is checked before the file is opened.
    QList<std::pair<int EffectifPondere::Effectifs::*, int>> saisis;
    // Each count is kept with a pointer to the field it belongs to, so the lambda can store it
    // later without knowing the categories.
    for (const Categorie& c : EffectifPondere::categories())
        if (a.options.contains(option(c)))
            saisis.append({c.nombre, EffectifPondere::lireEffectif(a.options.value(option(c)), c)});
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        const EffectifPondere::Resultat r =
            EffectifPondere::enregistrer(db, code, [&](EffectifPondere::Effectifs& e) {
                // Writes only the fields whose option was given; the others stay as enregistrer
                // hands them over. With no count given, nothing is changed here, yet enregistrer
                // still runs and its result is printed.
                for (const auto& [nombre, valeur] : saisis)
                    e.*nombre = valeur;
            });
        sortie << QStringLiteral("Effectif pondéré : %1\n").arg(r.effectifPondere)
               << QStringLiteral("Droits ouverts au titre de l'article 3 : %1\n").arg(r.droit3)
               << QStringLiteral("Droits ouverts au titre de l'article 4 : %1\n").arg(r.droit4);
        return 0;
    });
}

namespace {

// A stored setting as the user would type it back: numbers in full with
// the session's decimal separator, switches as Oui/Non, days as dd/MM/yyyy.
QString texteParametre(const Parametres::Parametre& p, const QVariant& valeur) {
    // A null setting, or a column absent from the values read, becomes an empty text and is listed
    // as "COLONNE=".
    if (valeur.isNull())
        return {};
    switch (p.nature) {
    case Parametres::Nature::Booleen:
        return ValeursBase::booleen(valeur) ? QStringLiteral("Oui") : QStringLiteral("Non");
    case Parametres::Nature::Nombre:
        // Fifteen significant digits show a double without its binary rounding noise: 0.1 stays
        // "0.1". QString::number writes a full stop whatever the locale, hence the replacement;
        // with a comma as separator, 1234.5 becomes "1234,5".
        return QString::number(ValeursBase::nombre(valeur), 'g', 15)
            .replace(u'.', Session::courante().Separateur_decimal);
    case Parametres::Nature::Date:
        return Session::formatDate(ValeursBase::date(valeur));
    default:
        return valeur.toString();
    }
}

} // namespace

// Works in two ways: with --set it records the changes and reports the recalculation, without it
// the settings are listed as COLONNE=VALEUR, the form --set takes.
int constantes(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("constants CHEMIN [--set \"COLONNE=VALEUR\"]...");
    QMap<QString, QString> changements;
    const Arguments a = analyser(affectations(arguments, QStringLiteral("--set"), changements), {});
    if (a.positionnels.size() != 1)
        usage(usageVerbe);
    appliquerSymbole(a);
    QHash<QString, QVariant> saisies;
    // Values go on as the text typed. Nothing here checks a column's name or a value's format;
    // that is left to enregistrer.
    for (auto it = changements.cbegin(); it != changements.cend(); ++it)
        saisies.insert(it.key(), it.value());
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        if (!saisies.isEmpty()) {
            // Saving also recalculates the records, so a run stopped on a person means that the
            // constants are refused as well, as the message says.
            const Declarations::BilanTraitement b = GestionConstantes::enregistrer(db, saisies);
            if (b.interrompu)
                interrompu(QStringLiteral("Recalcul interrompu"), b,
                           QStringLiteral("les constantes n'ont pas été modifiées."));
            sortie << QStringLiteral("Constantes enregistrées ; recalcul terminé : %1 fiches.\n")
                          .arg(b.traites);
            return 0;
        }
        const QHash<QString, QVariant> valeurs = GestionConstantes::lire(db);
        // The listing follows the order of parametres(), because the QHash of values has no order
        // of its own.
        for (const Parametres::Parametre& p : GestionConstantes::parametres())
            sortie << p.colonne << QLatin1Char('=') << texteParametre(p, valeurs.value(p.colonne))
                   << QLatin1Char('\n');
        return 0;
    });
}

} // namespace Commandes
