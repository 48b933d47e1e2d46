// The address and territory lists of the title block, filled level by level
// from the classifier admH, with the id array of every list and the region
// digit of the chosen address region.

#include <QComboBox>
#include <QVariant>

#include "report/classifiercaption.h"
#include "report/okpo.h"
#include "report/reportsession.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"

namespace {

// A list with nothing selected reports index -1, which gives 0 here, as does an index past the
// end. Callers that must tell a missing entry from a real id check the index themselves.
std::int32_t idAt(const QVector<std::int32_t>& ids, int index) {
    return (index >= 0 && index < ids.size()) ? ids.at(index) : 0;
}

// Keeps an id and its caption together from the query until both are written out, the id to the
// array and the caption to the list at the same position.
struct Entry {
    std::int32_t id;
    QString caption;
};

}  // namespace

// The digit lives as a dynamic property on the region list itself; before it is first set the
// property is invalid and reads as 0.
int RespondentPage::regionDigit() const {
    return regionCombo->property("tag").toInt();
}

void RespondentPage::setRegionDigit(int digit) {
    regionCombo->setProperty("tag", digit);
}

// Both lists are filled by the same ordered query, so one position means the same region in both.
// The handlers below rely on this when they compare or copy indexes.
void RespondentPage::fillRegionLists() {
    fillClassifierList(1, regionCombo);
    fillClassifierList(1, territoryRegionCombo);
}

// Drops the lists under the regions together with their id arrays, so that no position is left
// pointing at an id of the former data. The region lists and their ids are not touched here and
// have to be refilled separately.
void RespondentPage::emptyAddressLists() {
    ReportSession& m = session();
    for (QComboBox* list : {districtCombo, settlementCombo, territoryDistrictCombo}) {
        list->clear();
        list->setEnabled(false);
    }
    m.districtIds.clear();
    m.settlementIds.clear();
    m.territoryDistrictIds.clear();
    setRegionDigit(0);
}

// Refills one list and its id array in step, so that item i of the list has id i of the array. The
// level picks the query, and at levels 1 and 2 the box passed in picks which array, and at level 2
// which parent, is used. Afterwards nothing is selected; a caller that wants an entry selects it
// itself.
void RespondentPage::fillClassifierList(int lvl, QComboBox* list) {
    ReportSession& m = session();
    Query& q = dm().sharedQuery;
    q.clearSql();

    // The parent entry of a level-2 or level-3 fill; without it the list
    // gets no entries.
    bool haveParent = false;
    std::int32_t parent = 0;
    // A level-2 list hangs under the region list of its own group: districtCombo under the postal
    // address region, the other one under the territory region. Whether a parent exists is noted
    // apart from its id, because idAt gives 0 for a missing one.
    if (lvl == 2) {
        QComboBox* parentList = list == districtCombo ? regionCombo : territoryRegionCombo;
        const QVector<std::int32_t>& ids = list == districtCombo ? m.regionIds : m.territoryRegionIds;
        haveParent = parentList->currentIndex() >= 0 && parentList->currentIndex() < ids.size();
        parent = idAt(ids, parentList->currentIndex());
    } else if (lvl == 3) {
        haveParent =
            districtCombo->currentIndex() >= 0 && districtCombo->currentIndex() < m.districtIds.size();
        parent = idAt(m.districtIds, districtCombo->currentIndex());
    }

    QVector<Entry> entries;
    if (lvl == 1 || (lvl == 2 && haveParent)) {
        if (lvl == 1) {
            q.open(QStringLiteral("SELECT * FROM admH WHERE hL=1 ORDER BY eC, name, Id"), {});
        } else {
            q.open(QStringLiteral("SELECT * FROM admH WHERE pId=:p ORDER BY eC, name, Id"), {{":p", parent}});
        }
        for (q.first(); !q.eof(); q.next()) {
            entries.append({q.value(QStringLiteral("Id")).toInt(),
                            classifierCaption(q.value(QStringLiteral("prefix")).toString(),
                                              q.value(QStringLiteral("name")).toString(),
                                              q.value(QStringLiteral("suffix")).toString())});
        }
    } else if (lvl == 3 && haveParent) {
        // The settlements of the councils under the district, and the units
        // directly under it that are not councils themselves.
        q.open(
            QStringLiteral("SELECT A.Id AS aId, A.name AS aName, A.prefix AS aPrefix, A.suffix AS aSuffix, "
                           "B.hL AS bLevel, B.name AS bName, B.prefix AS bPrefix, B.suffix AS bSuffix "
                           "FROM admH A LEFT JOIN admH B ON B.Id = A.pId "
                           "WHERE A.pId IN (SELECT C.Id FROM admH C WHERE C.pId = :p) "
                           "OR (A.pId = :p AND A.eC <> 'vCC') "
                           "ORDER BY A.hL, A.name, A.Id"),
            {{":p", parent}});
        for (q.first(); !q.eof(); q.next()) {
            const QString own = classifierCaption(q.value(QStringLiteral("aPrefix")).toString(),
                                                  q.value(QStringLiteral("aName")).toString(),
                                                  q.value(QStringLiteral("aSuffix")).toString());
            const QString up = classifierCaption(q.value(QStringLiteral("bPrefix")).toString(),
                                                 q.value(QStringLiteral("bName")).toString(),
                                                 q.value(QStringLiteral("bSuffix")).toString());
            entries.append({q.value(QStringLiteral("aId")).toInt(),
                            settlementCaption(own, q.value(QStringLiteral("bLevel")), up)});
        }
    }

    // The list and its ids change only now that the rows are read.
    QVector<std::int32_t>* ids = nullptr;
    if (lvl == 1) {
        ids = list == regionCombo ? &m.regionIds : &m.territoryRegionIds;
    } else if (lvl == 2) {
        ids = list == districtCombo ? &m.districtIds : &m.territoryDistrictIds;
    } else if (lvl == 3) {
        ids = &m.settlementIds;
    }
    // This runs with no entries too: the array shrinks to zero and ends up as empty as the list,
    // so no id of the previous parent survives.
    if (ids) {
        ids->resize(entries.size());
    }
    list->clear();
    list->setEnabled(false);
    if (!entries.isEmpty()) {
        list->setEnabled(true);
        for (int i = 0; i < entries.size(); ++i) {
            if (ids) {
                (*ids)[i] = entries.at(i).id;
            }
            list->addItem(entries.at(i).caption);
            // The list is narrower than its longest captions.
            list->setItemData(i, entries.at(i).caption, Qt::ToolTipRole);
        }
    }
    // Adding the first item to an empty box makes it current, so the selection is taken back and a
    // choice has to be made explicitly.
    list->setCurrentIndex(-1);
}

// The digit is set first because the OKPO check at the end reads it. Districts are filled before
// the territory side, which copies their index. Selecting the territory region from code does not
// emit activated, so its handler is called directly.
void RespondentPage::onRegionChosen() {
    setRegionDigit(regionDigitForPosition(regionCombo->currentIndex(), regionDigit()));
    fillClassifierList(2, districtCombo);
    settlementCombo->setEnabled(false);
    territoryRegionCombo->setCurrentIndex(regionCombo->currentIndex());
    onTerritoryRegionChosen();
    onOkpoEdited();
}

// When both region lists stand at the same position, their district lists have the same parent and
// the same order, so the district index can be copied as it is: position 4 is the same district in
// both. With different regions the territory district stays unselected.
void RespondentPage::onTerritoryRegionChosen() {
    fillClassifierList(2, territoryDistrictCombo);
    if (territoryRegionCombo->currentIndex() == regionCombo->currentIndex()) {
        territoryDistrictCombo->setCurrentIndex(districtCombo->currentIndex());
    }
}

// The territory district follows the postal one only while both regions agree; otherwise the index
// would point into the districts of another region.
void RespondentPage::onDistrictChosen() {
    fillClassifierList(3, settlementCombo);
    if (territoryRegionCombo->currentIndex() == regionCombo->currentIndex()) {
        territoryDistrictCombo->setCurrentIndex(districtCombo->currentIndex());
    }
}

void RespondentPage::settlementKeyPress(QChar& key) {
    settlementCombo->setCurrentText(QString(key));
}
