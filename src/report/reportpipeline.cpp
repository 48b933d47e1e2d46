/*
 * Answers the report engine's requests for rows and fields from the dataset at the moment of each
 * call, keeping no copy, so the data source must outlive the pipeline.
 */
#include "report/reportpipeline.h"

#include "store/dataset.h"
#include "store/datasource.h"

DatasetPipeline::DatasetPipeline(const DataSource& source, Rows rows) : m_source(source), m_rows(rows) {}

int DatasetPipeline::rowCount() const {
    const Dataset& d = m_source.dataset();
    if (!d.active() || d.isEmpty()) {
        return 0;
    }
    if (m_rows == Rows::CurrentRow) {
        return d.recNo() >= 0 ? 1 : 0;
    }
    return d.recordCount();
}

QVariant DatasetPipeline::value(int row, const QString& field) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const Dataset& d = m_source.dataset();
    const int index = d.fieldIndex(field);
    if (index < 0) {
        return {};
    }
    // With CurrentRow the range check admits row 0 alone, which stands for the dataset's current
    // record.
    return d.rowValue(m_rows == Rows::CurrentRow ? d.recNo() : row, index);
}
