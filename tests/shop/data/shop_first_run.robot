# A new player to home, then home -> ruby "+" -> the shop on its ruby tab: a pack bought through the
# store's sheet, one purchase cancelled on the sheet, an item bought with rubies, the rubies on home
# and on the status panel of the flowchart.
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"dump_save": "{OUT}/first_save.json"}
{"tap": {"handler": "OnShopButtonClickedRubies"}}
{"wait_popup": "Shop"}
{"wait_text": "¥120"}
{"wait": 0.5}
{"screenshot": "{OUT}/shop_rubies.png"}
{"dump_tree": "{OUT}/shop_rubies_tree.txt"}
{"tap": {"handler": "OnBuyButtonClicked"}}
{"wait_text": "Ruby Pouch (60)"}
{"wait": 0.2}
{"screenshot": "{OUT}/store_sheet.png"}
{"tap": {"handler": "OnStoreBuyClicked"}}
{"wait_alert": true}
{"wait_text": "Ruby Pouch (60) has been added."}
{"wait": 0.3}
{"screenshot": "{OUT}/purchase_result.png"}
{"tap": {"handler": "OnButtonClicked"}}
{"wait_text": "360"}
{"tap": {"handler": "OnBuyButtonClicked", "index": 2}}
{"wait_text": "Ruby Box (330)"}
{"tap": {"handler": "OnStoreCancelClicked"}}
{"wait": 0.5}
{"dump_save": "{OUT}/cancelled_save.json"}
{"tap": {"handler": "OnChangeTabButtonClicked:2"}}
{"wait_text": "Gold Pouch"}
{"wait": 0.3}
{"screenshot": "{OUT}/shop_items.png"}
{"tap": {"handler": "OnBuyButtonClicked"}}
{"wait_popup": "CommonBuy"}
{"wait_text": "360"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Bought for"}
{"wait": 0.3}
{"screenshot": "{OUT}/shop_item_bought.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "310"}
{"tap": {"handler": "OnChangeTabButtonClicked:0"}}
{"wait_text": "Tea Party Set"}
{"tap": {"handler": "OnBuyButtonClicked", "index": 2}}
{"wait_popup": "CommonBuy"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Bought for"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Sold out"}
{"tap": {"handler": "OnBuyButtonClicked", "index": 1}}
{"wait_popup": "ShortageRuby"}
{"wait": 0.3}
{"screenshot": "{OUT}/shop_shortage_inside.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "¥120"}
{"tap": {"handler": "OnChangeTabButtonClicked:0"}}
{"wait_text": "Tea Party Set"}
{"wait": 0.3}
{"screenshot": "{OUT}/shop_sets.png"}
{"tap": {"handler": "OnLockItemClicked"}}
{"wait_popup": "ShopLockDetail"}
{"wait": 0.3}
{"screenshot": "{OUT}/shop_lock.png"}
{"tap": {"handler": "OnCloseButtonCliked", "index": 1}}
{"wait_popup": "Shop"}
{"wait": 0.3}
{"tap": {"handler": "OnSCTButtonClicked"}}
{"wait_text": "Payment Services Notice"}
{"wait": 1}
{"screenshot": "{OUT}/shop_legal_page.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait": 0.5}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"dump_tree": "{OUT}/home_after_tree.txt"}
{"tap": {"handler": "OnFlowChartButtonClicked"}}
{"wait_scene": "FlowchartScene"}
{"wait_popup": "TutorialHelp", "timeout": 5, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true}
{"wait_no_popup": true}
{"wait": 1}
{"screenshot": "{OUT}/flowchart_panel.png"}
{"dump_tree": "{OUT}/flowchart_tree.txt"}
{"dump_save": "{OUT}/end_save.json"}
