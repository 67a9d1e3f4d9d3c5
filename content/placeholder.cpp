namespace contrail {}
