namespace grimtrail {}
