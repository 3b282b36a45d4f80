#pragma once

#include "reports/contexteetat.h"
#include "reports/lignesetat.h"
#include "reports/partiesdocument.h"

#include <QString>
#include <kainjow/mustache.hpp>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// A report that prints each record from the top of a new page (invoices,
// contracts, receipts), composed a slice of records at a time as its parts
// are asked for: a year of invoices is never held as one text, and its
// first page can be laid out as soon as its records are read.
namespace Etats {

// A template cut around its records' section: the text before it, the
// section (`{{#lignes}}` to `{{/lignes}}`, whole lines when the tags stand
// on their own), the text after it.
struct ModeleEnTranches {
    QString avant;
    QString section;
    QString apres;

    // The cut, when each record of the template's one top-level section
    // starts a new page and nothing else does: the section's first element
    // asks for a page break on every record but the first, and neither the
    // rest of the section nor the blocks it may include ask for one. None
    // otherwise (the template is then composed whole).
    static std::optional<ModeleEnTranches> decouper(const QString& modele,
                                                    const BlocsCommuns& blocs);
};

class CompositionEnTranches : public PartiesEtat {
public:
    // Records composed together, and slices kept composed.
    static constexpr int Taille = 16;
    static constexpr std::size_t Gardees = 6;

    // The records (at least one) and the sub-report are the composition's
    // own; the parameters' sub-report is set to it. `chemin`: the
    // template's file, named when a piece of the template does not parse
    // (LogeraError).
    CompositionEnTranches(LignesEtat lignes, std::optional<DetailEtat> detail,
                          ParametresContexte parametres, const ModeleEnTranches& modele,
                          BlocsCommuns blocs, const QString& chemin);
    ~CompositionEnTranches() override;

    // One part a record.
    int nombre() const override;
    // The record's part, its slice composed if it is not kept.
    QString partie(int i) const override;

private:
    const std::vector<QString>& tranche(int t) const;

    LignesEtat m_lignes;
    std::optional<DetailEtat> m_detail;
    ParametresContexte m_parametres;
    std::unique_ptr<ContexteEnTranches> m_contexte;
    BlocsCommuns m_blocs;
    QString m_avant;     // the text before the records, composed
    QString m_apres;     // the text after them, composed
    QString m_tete;      // the head, to the body's opening tag
    QString m_fermeture; // the closing tags

    mutable std::mutex m_verrou; // guards what follows
    mutable kainjow::mustache::mustache m_section;
    mutable std::list<std::pair<int, std::vector<QString>>>
        m_gardees; // each slice's parts, last first
};

} // namespace Etats
