// logera-cli: the program's jobs without a window.
#include "commandes.h"
#include "messagesconsole.h"

#include "common/logeraerror.h"
#include "db/datasource.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace {

const char* const Aide =
    "Usage : logera-cli [--config FICHIER] COMMANDE [ARGUMENTS]\n"
    "\n"
    "Commandes :\n"
    "  init CHEMIN [--annee AAAA]               crée une base vide à la version courante\n"
    "  demo CHEMIN [--persons N] [--annee AAAA] crée une base de démonstration\n"
    "  info CHEMIN                              version du schéma et nombre de lignes\n"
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
    "                                           pour la même période, sauf avec --encore\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("logera-cli"));
    QTextStream sortie(stdout);
    QTextStream erreurs(stderr);

    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--config")) {
        Configuration::definirFichier(arguments[1]);
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty() || arguments[0] == QLatin1String("--help") ||
        arguments[0] == QLatin1String("-h")) {
        (arguments.isEmpty() ? erreurs : sortie) << QString::fromUtf8(Aide);
        return arguments.isEmpty() ? 2 : 0;
    }
    const std::map<QString, std::function<int(const QStringList&, QTextStream&)>> verbes = {
        {QStringLiteral("init"), Commandes::init},
        {QStringLiteral("demo"), Commandes::demo},
        {QStringLiteral("info"), Commandes::info},
        {QStringLiteral("first-run"), Commandes::premierDemarrage},
        {QStringLiteral("recalc"), Commandes::recalc},
        {QStringLiteral("revise-rents"), Commandes::reviserLoyers},
        {QStringLiteral("words"), Commandes::enLettres},
        {QStringLiteral("invoice-rent"), Commandes::factureLoyer},
    };
    const auto verbe = verbes.find(arguments[0]);
    if (verbe == verbes.end()) {
        erreurs << QStringLiteral("Commande inconnue : %1\n\n").arg(arguments[0])
                << QString::fromUtf8(Aide);
        return 2;
    }
    MessagesConsole messages;
    MessageService::installer(&messages);
    try {
        return verbe->second(arguments.mid(1), sortie);
    } catch (const LogeraError& e) {
        sortie.flush();
        erreurs << QStringLiteral("Erreur n°%1 : %2\n").arg(e.numero()).arg(e.description());
        return 1;
    } catch (const std::exception& e) {
        // Whatever stopped the job, it ends with one line and a failure code.
        sortie.flush();
        erreurs << QStringLiteral("Erreur : le travail n'a pas abouti (%1).\n")
                       .arg(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
