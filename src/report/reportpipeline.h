#pragma once
// Data pipelines of the printed report: the rows of a data source's view as
// the report engine reads them. A pipeline never opens, filters or moves its
// view; it reads the rows the view holds at the moment the report is laid
// out, in the view's own order.

#include <QString>
#include <QVariant>
#include <memory>

#include "report/reportenginesource.h"

class DataSource;

class DatasetPipeline : public rpt::RowSource {
public:
    enum class Rows {
        All,         // every row of the view
        CurrentRow,  // the view's current row alone (none when it is empty)
    };

    explicit DatasetPipeline(const DataSource& source, Rows rows = Rows::All);

    // Rows of a closed view: none.
    int rowCount() const override;
    // Null for a field the view does not bind and for a row out of range.
    QVariant value(int row, const QString& field) const override;

    static std::shared_ptr<DatasetPipeline> of(const DataSource& source, Rows rows = Rows::All) {
        return std::make_shared<DatasetPipeline>(source, rows);
    }

private:
    const DataSource& m_source;
    Rows m_rows;
};
