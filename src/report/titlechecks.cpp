#include "report/titlechecks.h"

#include "report/blanks.h"
#include "report/okpo.h"

std::optional<QString> firstTitleRefusal(const TitleBlock& block) {
    // A selector item changed with the keyboard on the closed list loads
    // nothing: saving then would write the title block shown into another
    // respondent's row, or as a new one.
    if (block.selectedItem != block.loadedItem) {
        return QStringLiteral(
            "Выбранный в списке \"Респондент:\" пункт не загружен.\r\n"
            "Откройте список, выберите респондента и повторите сохранение.");
    }
    if (trimBlanks(block.orgName).isEmpty()) {
        return QStringLiteral("Наименование юридического лица не может быть пустым!");
    }
    if (block.unp.size() < 9) {
        return QStringLiteral("УНП должен состоять из 9 цифр!");
    }
    if (isSubdivision(block.subOrgName) && block.territoryDistrict < 0) {
        return QStringLiteral("Не указана территория нахождения структурного подразделения!");
    }
    if (block.region < 0 || block.district < 0 || (block.settlementRequired && block.settlement < 0)) {
        return QStringLiteral("Почтовый адрес не полный!");
    }
    return std::nullopt;
}

std::optional<QString> yearRefusal(const TitleBlock& block) {
    if (block.year < 0) {
        return QStringLiteral("Укажите отчетный год!");
    }
    return std::nullopt;
}
