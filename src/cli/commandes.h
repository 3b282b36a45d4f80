/*
 * Gives the verbs one common signature, so that a caller can pick one by name and run it without
 * knowing what it does. The int is the verb's result code. A refused command line or a failed job
 * leaves as an exception rather than as a code, so the caller has to catch it.
 */
#pragma once

#include <QStringList>
#include <QTextStream>

// The verbs of logera-cli: each takes its arguments (after the verb) and
// writes its result to `sortie`; errors throw LogeraError.
namespace Commandes {

int init(const QStringList& arguments, QTextStream& sortie);
int demo(const QStringList& arguments, QTextStream& sortie);
int info(const QStringList& arguments, QTextStream& sortie);
int recalc(const QStringList& arguments, QTextStream& sortie);
int reviserLoyers(const QStringList& arguments, QTextStream& sortie);
// Succeeds without creating anything when a data source is already in place, so it can be run
// again.
int premierDemarrage(const QStringList& arguments, QTextStream& sortie);
// Opens no base; it needs only the amounts and the currency symbol.
int enLettres(const QStringList& arguments, QTextStream& sortie);
int factureLoyer(const QStringList& arguments, QTextStream& sortie);
int rapport(const QStringList& arguments, QTextStream& sortie);
int effectifPondere(const QStringList& arguments, QTextStream& sortie);
int constantes(const QStringList& arguments, QTextStream& sortie);
int genererLoyers(const QStringList& arguments, QTextStream& sortie);
int genererChauffage(const QStringList& arguments, QTextStream& sortie);
int verifierBase(const QStringList& arguments, QTextStream& sortie);
int compacterBase(const QStringList& arguments, QTextStream& sortie);
int copier(const QStringList& arguments, QTextStream& sortie);
int sauvegarder(const QStringList& arguments, QTextStream& sortie);
int restaurer(const QStringList& arguments, QTextStream& sortie);
int basculer(const QStringList& arguments, QTextStream& sortie);
int annees(const QStringList& arguments, QTextStream& sortie);
int utiliser(const QStringList& arguments, QTextStream& sortie);
int importerAccess(const QStringList& arguments, QTextStream& sortie);
int impayes(const QStringList& arguments, QTextStream& sortie);

} // namespace Commandes
