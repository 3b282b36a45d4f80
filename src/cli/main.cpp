// logera-cli: the program's jobs without a window.
#include "commandes.h"
#include "messagesconsole.h"
#include "reglementcli.h"
#include "teomcli.h"

#include "common/localenumerique.h"
#include "common/logeraerror.h"
#include "db/datasource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

// The text for --help, for a missing command and for an unknown one. It is kept apart from the
// table of verbs in main, so a verb added, renamed or given a new option there must be changed
// here too. It holds accented letters in UTF-8, hence the QString::fromUtf8 wherever it is
// printed.
const char* const Aide =
    "Usage : logera-cli [--config FICHIER] COMMANDE [ARGUMENTS]\n"
    "        logera-cli --help | --version\n"
    "\n"
    "Commandes :\n"
    "  init CHEMIN [--annee AAAA]               crée une base vide à la version courante\n"
    "  init --serveur URI [--annee AAAA]        la crée dans la base vide d'un serveur PostgreSQL\n"
    "  demo CHEMIN [--persons N] [--annee AAAA] crée une base de démonstration\n"
    "  info CHEMIN                              version du schéma et nombre de lignes\n"
    "  check CHEMIN                             contrôle l'intégrité de la base (code non nul "
    "si\n"
    "                                           elle est endommagée)\n"
    "  compact CHEMIN                           compacte la base sur place\n"
    "  copy SOURCE DESTINATION                  copie une base entre un fichier et un serveur\n"
    "                                           (URI postgresql://…), vérifiée table par table\n"
    "  backup CHEMIN DOSSIER                    sauvegarde vérifiée de la base dans "
    "DOSSIER/lgr.mdb\n"
    "  restore CHEMIN DOSSIER [--oui]           remplace la base par DOSSIER/lgr.mdb, une fois\n"
    "                                           celle-ci vérifiée ; garde l'ancienne à côté\n"
    "  rollover CHEMIN [--oui]                  bascule annuelle : archive lgr.AAAA de l'année,\n"
    "                                           puis passage de la base à l'année suivante\n"
    "  years CHEMIN                             les archives lgr.20?? à côté de la base, puis\n"
    "                                           son lgr.mdb\n"
    "  use FICHIER|URI                          fait désigner ce fichier ou cette base d'un "
    "serveur\n"
    "                                           par la source de données Logera au prochain "
    "démarrage\n"
    "  unpaid CHEMIN [--au JJ/MM/AAAA] [--csv FICHIER] [--symbole S]\n"
    "                                           les loyers dus par personne, selon leur "
    "retard\n"
    "  import-access ANCIEN.mdb NOUVEAU [--annee-archive]\n"
    "                                           importe une base Access (lue sans être "
    "modifiée)\n"
    "                                           et la met à jour ; --annee-archive : NOUVEAU "
    "est un\n"
    "                                           dossier, l'archive lgr.AAAA de son année y est "
    "faite\n"
    "  recalc CHEMIN                            recalcule toutes les fiches et les avances "
    "sur charges\n"
    "  revise-rents CHEMIN                      révise les loyers par l'indice ; écrit le "
    "nombre de personnes révisées\n"
    "  first-run [--persons N]                  crée la base de démonstration à "
    "l'emplacement par défaut\n"
    "                                           lorsqu'aucune source de données n'existe\n"
    "  words [--symbole S] [--] MONTANT...      écrit chaque montant en lettres, une ligne "
    "chacun ;\n"
    "                                           point décimal, montants négatifs après --\n"
    "  invoice-rent CHEMIN --person CODE --period INDICE [--number NUMERO] [--symbole S]\n"
    "               [--encore]                  crée la facture de loyer d'une personne pour "
    "une période\n"
    "                                           et écrit sa ligne ; refuse une seconde "
    "facture\n"
    "                                           pour la même période, sauf avec --encore\n"
    "  generate-rent CHEMIN --period N [--numero TEXTE] [--ligne-libre LIBELLE MONTANT\n"
    "                [--personne CODE]] [--symbole S]\n"
    "                                           génère les factures de loyer de la période "
    "pour chaque\n"
    "                                           occupant payant ; écrit leur nombre\n"
    "  generate-heating CHEMIN --period N [--numero TEXTE] [--ligne-libre LIBELLE MONTANT\n"
    "                [--personne CODE]] [--symbole S]\n"
    "                                           génère les factures de chauffage de la "
    "période ;\n"
    "                                           écrit leur nombre\n"
    "  generate-teom CHEMIN [--numero TEXTE] [--ligne-libre LIBELLE MONTANT [--personne CODE]]\n"
    "                [--symbole S]              génère les factures de TEOM de l'année pour "
    "chaque\n"
    "                                           occupant payant soumis à la taxe ; écrit leur "
    "nombre\n"
    "  pay CHEMIN --facture NUMERO_AUTO (--regle | --acompte MONTANT) [--mode TEXTE]\n"
    "      [--date JJ/MM/AAAA]                  enregistre le règlement d'une facture de loyer "
    ":\n"
    "                                           --acompte ajoute un versement à ce qui a déjà "
    "été\n"
    "                                           payé (la facture est réglée lorsqu'il solde ce "
    "qui\n"
    "                                           est dû) ; écrit son numéro et le solde dû\n"
    "  report CHEMIN NUMERO [--formule TEXTE] [--valeur NOM=VALEUR]... [--pdf FICHIER]\n"
    "         [--xlsx FICHIER] [--csv FICHIER]  écrit l'état de ce numéro (1 à 21) en PDF,\n"
    "                                           ses lignes (celles que l'état imprime) en\n"
    "                                           classeur .xlsx ou en CSV\n"
    "  headcount CHEMIN --etablissement CODE [--total N] [--interne N] [--interne-autre N]\n"
    "            [--demi N] [--demi-autre N] [--industriel N] [--agricole N] [--special N]\n"
    "                                           enregistre les effectifs donnés (les autres "
    "gardent\n"
    "                                           leur valeur), calcule, enregistre et écrit "
    "l'effectif\n"
    "                                           pondéré et les droits des articles 3 et 4\n"
    "  constants CHEMIN [--set \"COLONNE=VALEUR\"]...\n"
    "                                           écrit les constantes (COLONNE=VALEUR), ou "
    "modifie les\n"
    "                                           colonnes nommées puis recalcule toutes les "
    "fiches\n"
    "\n"
    "CHEMIN est un fichier de travail, ou l'URI d'une base sur un serveur PostgreSQL\n"
    "(postgresql://utilisateur@hote:port/base, postgresql:///base?host=/dossier/socket).\n"
    "Sur un serveur, backup, restore et rollover écrivent et lisent des fichiers de travail ;\n"
    "les archives lgr.AAAA et la copie gardée avant une restauration vont dans le dossier\n"
    "du fichier de travail par défaut.\n";

// Only the report draws: it alone needs fonts and a (hidden) display, so the
// other verbs start without them.
std::unique_ptr<QCoreApplication> application(int& argc, char* argv[]) {
    // The verb is looked up in the raw argv because the kind of application must be known before
    // Qt has parsed anything. With "--config F report B 3" the verb is argv[3]; without --config
    // it is argv[1]. "--config F" alone gives argc 3, so the index stays 1 and no verb matches.
    const int verbe = argc > 3 && std::strcmp(argv[1], "--config") == 0 ? 3 : 1;
    if (verbe < argc && std::strcmp(argv[verbe], "report") == 0) {
        // These variables must be set before the QGuiApplication is built, since its constructor
        // loads the display platform. A value already given by the user is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The display layer wants a private runtime folder; without a
        // session (a cron job, a console) it is made here, quietly.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // The user's number in the name gives each user a separate folder. The variable is set
            // only when the folder exists and its rights could be limited to the owner; otherwise
            // it stays unset and the start goes on.
            const QString dossier =
                QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
            if (QDir().mkpath(dossier) &&
                QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier));
        }
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    // Qt keeps the reference to argc for as long as the application lives, which is why this
    // function takes it by reference from main and not by value.
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

// Options that apply to the whole program are taken off the front of the list first, then the
// first word left picks the verb, which receives the rest. The exit code is 2 when no verb could
// be run for lack of a known command, 1 when a verb threw, and otherwise what the verb returned.
int main(int argc, char* argv[]) {
    const std::unique_ptr<QCoreApplication> app = application(argc, argv);
    // Must follow the creation of the application: on Unix, Qt's constructor sets the C library's
    // locale from the environment, which would undo a numeric locale chosen earlier.
    LocaleNumerique::garderNotationC();
    QCoreApplication::setApplicationName(QStringLiteral("logera-cli"));
    QTextStream sortie(stdout);
    QTextStream erreurs(stderr);

    // Drops the program's name. Qt has also removed the options it handles itself, so this list
    // can be shorter than argv.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Recognized only as the first argument and only with a value. The configuration file is set
    // before any verb runs, so that every verb sees it. "--config F" alone leaves an empty list
    // and ends in the usage text below; a lone "--config" is kept and ends as an unknown command.
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--config")) {
        Configuration::definirFichier(arguments[1]);
        arguments = arguments.mid(2);
    }
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("--version")) {
        sortie << QStringLiteral("logera-cli %1\n").arg(QStringLiteral(LOGERA_VERSION));
        return 0;
    }
    // Help that was asked for is a normal result: standard output and code 0. A missing command is
    // a mistake: the same text goes to the error output with code 2, so a script reading the
    // output does not take it for data.
    if (arguments.isEmpty() || arguments[0] == QLatin1String("--help") ||
        arguments[0] == QLatin1String("-h")) {
        (arguments.isEmpty() ? erreurs : sortie) << QString::fromUtf8(Aide);
        return arguments.isEmpty() ? 2 : 0;
    }
    // Each verb has the same signature: its arguments without its own name, and the output stream.
    // The keys are what the user types and are matched exactly, case included. Verbs throw to
    // report a failure and need no error output of their own.
    const std::map<QString, std::function<int(const QStringList&, QTextStream&)>> verbes = {
        {QStringLiteral("init"), Commandes::init},
        {QStringLiteral("demo"), Commandes::demo},
        {QStringLiteral("info"), Commandes::info},
        {QStringLiteral("first-run"), Commandes::premierDemarrage},
        {QStringLiteral("recalc"), Commandes::recalc},
        {QStringLiteral("revise-rents"), Commandes::reviserLoyers},
        {QStringLiteral("words"), Commandes::enLettres},
        {QStringLiteral("invoice-rent"), Commandes::factureLoyer},
        {QStringLiteral("report"), Commandes::rapport},
        {QStringLiteral("headcount"), Commandes::effectifPondere},
        {QStringLiteral("constants"), Commandes::constantes},
        {QStringLiteral("generate-rent"), Commandes::genererLoyers},
        {QStringLiteral("pay"), Commandes::payer},
        {QStringLiteral("generate-heating"), Commandes::genererChauffage},
        {QStringLiteral("generate-teom"), Commandes::genererTeom},
        {QStringLiteral("check"), Commandes::verifierBase},
        {QStringLiteral("compact"), Commandes::compacterBase},
        {QStringLiteral("copy"), Commandes::copier},
        {QStringLiteral("backup"), Commandes::sauvegarder},
        {QStringLiteral("restore"), Commandes::restaurer},
        {QStringLiteral("rollover"), Commandes::basculer},
        {QStringLiteral("years"), Commandes::annees},
        {QStringLiteral("use"), Commandes::utiliser},
        {QStringLiteral("import-access"), Commandes::importerAccess},
        {QStringLiteral("unpaid"), Commandes::impayes},
    };
    const auto verbe = verbes.find(arguments[0]);
    if (verbe == verbes.end()) {
        // The wrong word comes first, then the whole help, both on the error output so that
        // standard output stays empty.
        erreurs << QStringLiteral("Commande inconnue : %1\n\n").arg(arguments[0])
                << QString::fromUtf8(Aide);
        return 2;
    }
    // Declared outside the try block so that it outlives the verb: the service is given its
    // address, not a copy. It must be installed before the verb starts, so that a message raised
    // during the work finds it.
    MessagesConsole messages;
    MessageService::installer(&messages);
    try {
        // The verb's name is removed here, so its own parser sees only positional arguments and
        // options.
        return verbe->second(arguments.mid(1), sortie);
    } catch (const LogeraError& e) {
        // What the verb had already written is pushed out first; the two streams have separate
        // buffers, and on a terminal the error could otherwise appear before the lines that led to
        // it. This handler comes before the general one so that the error keeps its number and
        // description.
        sortie.flush();
        erreurs << QStringLiteral("Erreur n°%1 : %2\n").arg(e.numero()).arg(e.description());
        return 1;
    } catch (const std::exception& e) {
        // Whatever stopped the job, it ends with one line and a failure code.
        sortie.flush();
        // The text of what() is plain bytes, read here in the system's encoding. Exceptions from
        // the standard library, such as a failed allocation, end here.
        erreurs << QStringLiteral("Erreur : le travail n'a pas abouti (%1).\n")
                       .arg(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
